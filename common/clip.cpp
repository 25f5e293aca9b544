/*
 * Turns frame numbers into children. Every move goes through moveTo and enterFrame, which compares
 * the live children with the placements that cover the new frame, keeps, hands over, removes or
 * creates children, updates bound fields, starts the newcomers, runs the motion callbacks and last
 * the frame's script. A script that asks for another frame leaves the request in pending_, and
 * moveTo carries it out after the script returns. A jump, unlike a step, may pass a child on to
 * another placement of the same name and type.
 */
#include "common/clip.h"

#include <algorithm>

Clip::Clip(int totalFrames) : totalFrames_(std::max(1, totalFrames)) {}

Clip::PlacementRef& Clip::PlacementRef::animate(std::function<void(DisplayObject&, int)> fn) {
    clip_->placements_[index_].animate = std::move(fn);
    return *this;
}

Clip::PlacementRef& Clip::PlacementRef::noHandOver() {
    clip_->placements_[index_].handOver = false;
    return *this;
}

// The range is cut to the total known at the time of the call, so the total must be set before
// placing: with 10 frames, 3..99 becomes 3..10.
Clip::PlacementRef Clip::addPlacement(Placement p) {
    p.first = std::max(1, p.first);
    p.last = std::min(std::max(p.first, p.last), std::max(totalFrames_, p.first));
    p.order = placements_.size();
    placements_.push_back(std::move(p));
    return PlacementRef(this, placements_.size() - 1);
}

Clip::PlacementRef Clip::placeWith(int first, int last, std::string name, std::type_index type,
                                   std::function<Ptr<DisplayObject>()> make) {
    Placement p;
    p.first = first;
    p.last = last;
    p.name = std::move(name);
    p.type = type;
    p.make = std::move(make);
    return addPlacement(std::move(p));
}

void Clip::addLabel(int frame, std::string label) { labels_[std::move(label)] = frame; }

int Clip::frameOfLabel(const std::string& label) const {
    auto it = labels_.find(label);
    return it == labels_.end() ? 0 : it->second;
}

std::optional<std::string> Clip::currentLabel() const {
    std::optional<std::string> best;
    int bestFrame = 0;
    for (auto& [l, f] : labels_)
        if (f <= currentFrame_ && f > bestFrame) {
            best = l;
            bestFrame = f;
        }
    return best;
}

void Clip::play() { playing_ = true; }

void Clip::stop() { playing_ = false; }

void Clip::start() {
    currentFrame_ = 0;
    moveTo(1, Move::Jump);
}

void Clip::gotoAndPlay(int frame) { requestMove(frame, true); }
void Clip::gotoAndStop(int frame) { requestMove(frame, false); }

void Clip::gotoAndPlay(const std::string& label) {
    int f = frameOfLabel(label);
    if (!f) {
        trace(className() + ": no frame label \"" + label + "\"");
        return;
    }
    requestMove(f, true);
}

void Clip::gotoAndStop(const std::string& label) {
    int f = frameOfLabel(label);
    if (!f) {
        trace(className() + ": no frame label \"" + label + "\"");
        return;
    }
    requestMove(f, false);
}

void Clip::nextFrame() {
    playing_ = false;
    if (currentFrame_ >= totalFrames_) return;
    if (scriptDepth_ > 0) {
        // The target counts from the frame shown now and a later request overwrites it, so two
        // calls in one script move one frame.
        pending_ = Pending{currentFrame_ + 1, false, Move::Step};
        return;
    }
    moveTo(currentFrame_ + 1, Move::Step);
}

void Clip::prevFrame() {
    playing_ = false;
    if (currentFrame_ <= 1) return;
    if (scriptDepth_ > 0) {
        pending_ = Pending{currentFrame_ - 1, false, Move::Jump};
        return;
    }
    moveTo(currentFrame_ - 1, Move::Jump);
}

// A frame out of range changes nothing, not even the play state. While a script runs, the play
// state too waits in pending_; before the start it is applied and the frame is dropped.
void Clip::requestMove(int frame, bool play) {
    if (frame < 1 || frame > totalFrames_) {
        trace(className() + ": no frame " + std::to_string(frame));
        return;
    }
    if (scriptDepth_ > 0) {
        pending_ = Pending{frame, play, Move::Jump};
        return;
    }
    playing_ = play;
    if (!started_) {
        trace(className() + ": goto frame " + std::to_string(frame) + " before the clip starts; it starts on frame 1");
        return;
    }
    if (frame == currentFrame_) return;
    moveTo(frame, Move::Jump);
}

void Clip::advance() {
    if (!playing_ || totalFrames_ <= 1 || currentFrame_ == 0) return;
    if (currentFrame_ < totalFrames_)
        moveTo(currentFrame_ + 1, Move::Step);
    else
        moveTo(1, Move::Jump);
}

void Clip::moveTo(int frame, Move how) {
    // A frame script may drop the last outside reference to this clip, whose members are still
    // read afterwards.
    auto keep = weak_from_this().lock();
    enterFrame(frame, how);
    // Moves asked for inside a frame script run once that script has returned.
    for (int guard = 0; pending_ && guard < 10000; ++guard) {
        // The slot is emptied first because the next frame's script may file a new request. The
        // bound ends scripts that send the clip back and forth.
        Pending p = *pending_;
        pending_.reset();
        playing_ = p.play;
        if (p.frame != currentFrame_) enterFrame(p.frame, p.how);
    }
}

void Clip::insertPlaced(const Ptr<DisplayObject>& obj, size_t order) {
    // Placed children keep the placements' order; children added by code stay above them.
    size_t pos = 0;
    // The spot is just after the last live child of lower order. If the list holds order 0, a
    // child added by code and order 2, then order 1 goes in at index 1.
    for (size_t i = 0; i < children_.size(); ++i) {
        for (auto& l : live_) {
            auto o = l.obj.lock();
            if (o == children_[i] && placements_[l.placement].order < order) pos = i + 1;
        }
    }
    children_.insert(children_.begin() + static_cast<long>(pos), obj);
    adopt(this, obj, false);
}

void Clip::enterFrame(int frame, Move how) {
    currentFrame_ = frame;
    std::vector<bool> claimed(placements_.size(), false);
    std::vector<Live> kept;
    std::vector<Ptr<DisplayObject>> removed;

    for (auto& l : live_) {
        auto obj = l.obj.lock();
        if (!obj || obj->parent_ != this) continue;  // taken away by code
        const Placement& own = placements_[l.placement];
        // The child stays the same instance while its own placement covers the frame, unless an
        // earlier entry took that placement by hand-over.
        if (placementCovers(own, frame) && !claimed[l.placement]) {
            claimed[l.placement] = true;
            kept.push_back(l);
            continue;
        }
        bool matched = false;
        // With "btn" of one class on 1..3 and again on 4..6, a goto from 2 to 4 reuses the child
        // and calls no make; stepping from 3 to 4 builds a new one.
        if (how == Move::Jump && !own.name.empty() && own.handOver) {
            for (size_t q = 0; q < placements_.size(); ++q) {
                const Placement& p = placements_[q];
                if (!claimed[q] && p.handOver && placementCovers(p, frame) && p.name == own.name &&
                    p.type == own.type) {
                    claimed[q] = true;
                    kept.push_back({q, obj});
                    matched = true;
                    break;
                }
            }
        }
        if (!matched) removed.push_back(obj);
    }
    for (auto& obj : removed) {
        auto it = std::find(children_.begin(), children_.end(), obj);
        if (it != children_.end()) children_.erase(it);
        disown(obj);  // tells what leaves the stage, as a removal by code does
    }
    // insertPlaced reads live_ for the paint order, so the survivors must be stored before new
    // children go in.
    live_ = kept;

    std::vector<Ptr<DisplayObject>> fresh;
    for (size_t q = 0; q < placements_.size(); ++q) {
        const Placement& p = placements_[q];
        if (claimed[q] || !placementCovers(p, frame)) continue;
        Ptr<DisplayObject> obj = p.make ? p.make() : nullptr;
        if (!obj) continue;
        if (!p.name.empty()) obj->setName(p.name);
        insertPlaced(obj, p.order);
        live_.push_back({q, obj});
        fresh.push_back(obj);
    }
    // Fields are bound before the new children start, as their start may run code that reads them.
    syncBindings();
    invalidate();
    for (auto& obj : fresh) {
        if (obj->parent_ == this) adopt(this, obj);
    }
    for (auto& l : live_) {
        auto& p = placements_[l.placement];
        if (!p.animate) continue;
        if (auto obj = l.obj.lock()) p.animate(*obj, frame);
    }
    runScript(frame);
    // Removed children stay alive until the script has returned.
    removed.clear();
}

void Clip::syncBindings() {
    for (auto& b : bindings_) b.set(childByName(b.name));
}

void Clip::runScript(int frame) {
    auto it = scripts_.find(frame);
    if (it == scripts_.end()) return;
    auto keep = weak_from_this().lock();
    // The copy keeps the running function intact if the script registers another one for this
    // frame.
    auto fn = it->second;
    ++scriptDepth_;
    fn();
    --scriptDepth_;
}
