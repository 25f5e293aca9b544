/*
 * Turns pointer positions and clock ticks into changes on one tree of display objects. Each
 * pointer call first goes through pointerAt, and the press, release and wheel calls then dispatch
 * their event from the hit object up through its parents. A tick runs posted work, advances clips,
 * drops followers whose object has left, then steps the fades. Handlers may remove objects at any
 * point, so hover, press, fades and follows hold weak pointers that are locked again before use.
 * Only the mailbox and the record of the active one have mutexes; the rest must stay on one
 * thread.
 */
#include "common/stage.h"

#include "common/button.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <fstream>

namespace {
std::mutex activeMu;
// Names the mailbox of the stage made last. It is weak, so it never keeps a mailbox alive after
// its owners let go. Guarded by activeMu.
std::weak_ptr<Stage::Mailbox> activeBox;
}  // namespace

void Stage::Mailbox::post(std::function<void()> fn) {
    std::function<void()> w;
    {
        std::lock_guard<std::mutex> lock(mu);
        posted.push_back(std::move(fn));
        // The callback is copied under the lock and called after it is released, so a wake that
        // posts again does not deadlock.
        w = wake;
    }
    if (w) w();
}

// Null when no stage is registered, so callers must check the result.
std::shared_ptr<Stage::Mailbox> Stage::activeMailbox() {
    std::lock_guard<std::mutex> lock(activeMu);
    return activeBox.lock();
}

Stage::Stage(StageConfig cfg, Platform& platform, AudioBackend& audio)
    : cfg_(cfg), platform_(platform), audio_(audio), mailbox_(std::make_shared<Mailbox>()) {
    std::lock_guard<std::mutex> lock(activeMu);
    activeBox = mailbox_;
}

// Others may still hold the mailbox, so its callback and queued work are emptied first: neither
// may run against a dead stage. The root may outlive the stage too, hence its back pointer is
// cleared before it is let go.
Stage::~Stage() {
    {
        std::lock_guard<std::mutex> lock(mailbox_->mu);
        mailbox_->wake = nullptr;
        mailbox_->posted.clear();
    }
    if (root_) root_->stage_ = nullptr;
    root_.reset();
    std::lock_guard<std::mutex> lock(activeMu);
    // A newer stage may have registered itself since; its entry must survive the end of this one.
    if (activeBox.lock() == mailbox_) activeBox.reset();
}

void Stage::setWakeCallback(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mailbox_->mu);
    mailbox_->wake = std::move(fn);
}

void Stage::setRoot(const Ptr<DisplayObject>& root) {
    if (root_) root_->stage_ = nullptr;
    root_ = root;
    dirty_ = true;
    if (!root_) return;
    root_->stage_ = this;
    DisplayObject::adopt(nullptr, root_);
}

void Stage::runPosted() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(mailbox_->mu);
        // Swapping empties the queue in one step and lets the work run unlocked. Anything posted
        // by that work waits for the next call.
        work.swap(mailbox_->posted);
    }
    for (auto& fn : work) fn();
}

void Stage::tick() {
    ++ticks_;
    // This comes before the snapshot, so a clip that posted work puts in the tree already advances
    // in this tick.
    runPosted();
    // Clips made during this tick start moving on the next one: only the snapshot advances.
    std::vector<WeakPtr<DisplayObject>> clips;
    visitTree(root_.get(), [&](DisplayObject* o) {
        if (dynamic_cast<Clip*>(o)) clips.push_back(o->weak_from_this());
    });
    for (auto& w : clips) {
        auto o = w.lock();
        // An earlier clip's advance may have destroyed this one or taken it off the stage.
        if (!o || o->stage() != this) continue;
        static_cast<Clip*>(o.get())->advance();
    }
    dropLostFollows();
    stepFades();
}

// Tells whether anything would change without input: a running fade, a pending load, queued work,
// or a playing clip with more than one frame. Follows and drags do not count, since pointer events
// drive them.
bool Stage::needsTicks() {
    if (!fades_.empty()) return true;
    if (mailbox_->pendingLoads.load() > 0) return true;
    {
        std::lock_guard<std::mutex> lock(mailbox_->mu);
        if (!mailbox_->posted.empty()) return true;
    }
    bool any = false;
    visitTree(root_.get(), [&](DisplayObject* o) {
        if (any) return;
        if (auto* c = dynamic_cast<Clip*>(o))
            if (c->isPlaying() && c->totalFrames() > 1) any = true;
    });
    return any;
}

DisplayObject* Stage::hitTestStage(double x, double y) {
    // The right and bottom edges are outside: on a stage 800 wide, 799.5 can hit and 800 cannot.
    if (!root_ || x < 0 || y < 0 || x >= cfg_.width || y >= cfg_.height) return nullptr;
    Matrix inv;
    // A root matrix with no inverse, such as one scaled to zero, cannot be hit.
    if (!root_->localMatrix().invert(inv)) return nullptr;
    return root_->hitTest(inv.apply({x, y}));
}

static StateButton* asButton(DisplayObject* o) { return dynamic_cast<StateButton*>(o); }

void Stage::updateHover(DisplayObject* hit) {
    auto prev = hovered_.lock();
    StateButton* now = asButton(hit);
    // Acts only on a change, so moving about within one button does not set its hover again.
    if (prev.get() != now) {
        if (auto* pb = asButton(prev.get())) pb->setHover(false);
        if (now) now->setHover(true);
        hovered_ = now ? now->weak_from_this() : WeakPtr<DisplayObject>();
    }
}

void Stage::dispatch(DisplayObject* target, Event e) {
    if (!target) return;
    // The path is fixed before any handler runs and kept alive until all have run.
    std::vector<Ptr<DisplayObject>> path;
    for (DisplayObject* o = target; o; o = o->parent()) path.push_back(o->shared_from_this());
    e.target = target;
    e.stageX = pointer_.x;
    e.stageY = pointer_.y;
    for (auto& o : path) o->dispatchLocal(e);
}

static Event eventOf(EventType type) {
    Event e;
    e.type = type;
    return e;
}

// Every pointer event starts here: followers first, then the hit test and the hover look.
// Followers hear only of a pointer that moved: a press or release where the pointer already is
// must not undo what a handler just did to a followed object.
DisplayObject* Stage::pointerAt(double x, double y) {
    // pointer_ must be updated before routeMove, which reads it, and the hit test comes last so
    // that it sees followed objects in their new places.
    const bool moved = x != pointer_.x || y != pointer_.y;
    pointer_ = {x, y};
    if (moved) routeMove();
    DisplayObject* hit = hitTestStage(x, y);
    lastHit_ = hit ? hit->shared_from_this() : nullptr;
    updateHover(hit);
    return hit;
}

DisplayObject* Stage::pointerMove(double x, double y) { return pointerAt(x, y); }

DisplayObject* Stage::pointerWheel(double x, double y, double notches) {
    DisplayObject* hit = pointerAt(x, y);
    // A zero or non-finite wheel step still updates the pointer and hover but sends no event.
    if (!(std::isfinite(notches) && notches != 0)) return hit;
    Event e = eventOf(EventType::Wheel);
    e.wheelDelta = notches;
    dispatch(hit, e);
    dropLostFollows();
    return hit;
}

DisplayObject* Stage::pointerDown(double x, double y) {
    DisplayObject* hit = pointerAt(x, y);
    // A second press without a release between them lets the first button up.
    if (auto old = pressed_.lock())
        if (auto* ob = asButton(old.get())) ob->setPressed(false);
    pressed_.reset();
    if (auto* b = asButton(hit)) {
        b->setPressed(true);
        pressed_ = b->weak_from_this();
    }
    dispatch(hit, eventOf(EventType::PointerDown));
    dropLostFollows();
    return hit;
}

DisplayObject* Stage::pointerUp(double x, double y) {
    DisplayObject* hit = pointerAt(x, y);
    // The lock keeps the pressed button alive while the handlers below run, so its address can
    // still be compared with the hit.
    auto pressed = pressed_.lock();
    pressed_.reset();
    if (auto* pb = asButton(pressed.get())) pb->setPressed(false);
    dispatch(hit, eventOf(EventType::PointerUp));
    // A click is a press and a release on the same button, still on the stage.
    if (pressed && pressed.get() == hit && hit->stage() == this) dispatch(hit, eventOf(EventType::Click));
    dropLostFollows();
    // Followers that end on a release hear of it last, once the handlers have had their say.
    std::vector<Follow> ending;
    // Followers leave the list before any is called, so a callback may start or stop follows
    // freely.
    std::erase_if(follows_, [&](Follow& f) {
        if (!f.calls.released) return false;
        ending.push_back(std::move(f));
        return true;
    });
    for (auto& f : ending)
        if (auto o = f.obj.lock()) f.calls.released(pointer_, hit && hit->stage() == this ? hit : nullptr);
    return hit;
}

// Returns 0 for a null object, which stopDrag treats as no follow. Only a weak pointer to the
// object is kept.
uint64_t Stage::followPointer(const Ptr<DisplayObject>& obj, PointerFollow follow) {
    if (!obj) return 0;
    uint64_t id = nextFollow_++;
    follows_.push_back({id, obj, std::move(follow)});
    return id;
}

// Ends a follow silently: its lost callback is not called. An unknown id does nothing.
void Stage::stopFollow(uint64_t id) {
    std::erase_if(follows_, [&](const Follow& f) { return f.id == id; });
}

void Stage::routeMove() {
    dropLostFollows();
    // On a copy: a follower may start or stop follows.
    auto now = follows_;
    for (auto& f : now) {
        // Skips a follower that an earlier one stopped in this round; one started in this round
        // first hears of the next move.
        bool live = std::any_of(follows_.begin(), follows_.end(), [&](const Follow& g) { return g.id == f.id; });
        if (live && f.calls.moved) f.calls.moved(pointer_);
    }
}

void Stage::dropLostFollows() {
    std::vector<Follow> lost;
    std::erase_if(follows_, [&](Follow& f) {
        auto o = f.obj.lock();
        if (o && o->stage() == this) return false;
        lost.push_back(std::move(f));
        return true;
    });
    // Called after the erase, because a lost callback may itself change the list.
    for (auto& f : lost)
        if (f.calls.lost) f.calls.lost();
}

void Stage::fadeIn(const Ptr<DisplayObject>& obj, double seconds) {
    if (!obj) return;
    // An object has at most one fade, so a new one replaces the old.
    std::erase_if(fades_, [&](const Fade& f) { return f.obj.lock() == obj || f.obj.expired(); });
    // This also keeps a zero duration out of the division in stepFades.
    if (seconds <= 0) {
        obj->setAlpha(1);
        return;
    }
    obj->setAlpha(0);
    fades_.push_back({obj, time(), seconds});
}

void Stage::stepFades() {
    double now = time();
    std::erase_if(fades_, [&](const Fade& f) {
        auto o = f.obj.lock();
        if (!o) return true;
        // With a start of 10 and a duration of 2, time 10.5 gives alpha 0.25; from 12 on, alpha is
        // exactly 1 and the fade is removed.
        double t = (now - f.start) / f.duration;
        if (t >= 1) {
            o->setAlpha(1);
            return true;
        }
        o->setAlpha(std::max(0.0, t));
        return false;
    });
}

void Stage::startDrag(const Ptr<DisplayObject>& obj) {
    if (!obj || !obj->parent() || obj->stage() != this) return;
    stopDrag();
    Point p = obj->parent()->stageToLocal(pointer_);
    // Keeps the grip point: an object at x 100 grabbed at 103 has offset -3, so a pointer at 150
    // in the parent's space puts it at 147.
    Point offset{obj->x() - p.x, obj->y() - p.y};
    WeakPtr<DisplayObject> weak = obj;
    PointerFollow f;
    f.moved = [weak, offset](Point at) {
        auto o = weak.lock();
        if (!o || !o->parent()) return;
        // The parent is looked up on each move, so a parent that has moved or been scaled is taken
        // into account.
        Point q = o->parent()->stageToLocal(at);
        if (std::isfinite(q.x) && std::isfinite(q.y)) o->setPosition(q.x + offset.x, q.y + offset.y);
    };
    // Nothing is left to release it: the pointer must not stay a hand over what comes next.
    f.lost = [this] {
        drag_.reset();
        // dropLostFollows has already removed the follow, so only the id is forgotten here.
        dragFollow_ = 0;
        invalidate();
        platform_.setCursor(CursorStyle::Auto);
        trace("drag: the dragged object left the stage; drag ended");
    };
    drag_ = obj;
    dragFollow_ = followPointer(obj, std::move(f));
    invalidate();
}

// The last drag frame may stand up to half a pixel off: the next one is drawn anew.
void Stage::stopDrag() {
    if (dragFollow_) stopFollow(dragFollow_);
    if (dragFollow_ || !drag_.expired()) invalidate();
    dragFollow_ = 0;
    drag_.reset();
}

DisplayObject* Stage::dragged() { return drag_.lock().get(); }

// The display layer reaches its stage only through these.
void DisplayObject::invalidate() {
    if (Stage* s = stage()) s->invalidate();
}

void DisplayObject::invalidatePlace() {
    if (Stage* s = stage()) s->placeChanged(this);
}

void Stage::placeChanged(const DisplayObject* o) {
    dirty_ = true;
    // Moving the dragged object marks the stage dirty without raising changes_; moving anything
    // else, even its children, does raise it.
    if (o != drag_.lock().get()) ++changes_;
}

void DisplayObject::stopAllSounds() {
    if (Stage* s = stage())
        s->audio().stopAll();
    else
        trace("stopAllSounds: object is not on the stage");
}

void DisplayObject::playSound(const std::string& asset) {
    if (Stage* s = stage())
        s->audio().play(asset);
    else
        trace("playSound " + asset + ": object is not on the stage");
}

static std::filesystem::path& programDirSlot() {
    static std::filesystem::path p;
    return p;
}

const std::filesystem::path& Stage::programDir() {
    auto& p = programDirSlot();
    // Found on first use and then kept, unless setProgramDir has given a path before. If the link
    // cannot be read, the current directory serves instead.
    if (p.empty()) {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        p = ec ? std::filesystem::current_path() : exe.parent_path();
    }
    return p;
}

void Stage::setProgramDir(std::filesystem::path p) { programDirSlot() = std::move(p); }
