// The stage: holds the root sequence, ticks clips at the movie's frame rate, routes pointer
// events, runs fades and drags, and attaches finished background loads.
#pragma once

#include "common/clip.h"
#include "common/services.h"

#include <atomic>
#include <deque>
#include <filesystem>
#include <mutex>

class StateButton;

struct StageConfig {
    int width = 1280;
    int height = 800;
    double frameRate = 24;
};

class Stage {
public:
    Stage(StageConfig cfg, Platform& platform, AudioBackend& audio);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    int width() const { return cfg_.width; }
    int height() const { return cfg_.height; }
    double frameRate() const { return cfg_.frameRate; }
    Platform& platform() { return platform_; }
    AudioBackend& audio() { return audio_; }

    // Installs the root and starts it (its frame 1 script runs).
    void setRoot(const Ptr<DisplayObject>& root);
    const Ptr<DisplayObject>& root() const { return root_; }

    // One frame: attach finished loads, advance playing clips (parents first), step fades.
    void tick();
    double time() const { return ticks_ / cfg_.frameRate; }  // virtual seconds
    // Whether a tick could change anything (a clip playing on, a fade, a load to attach).
    bool needsTicks();

    // Pointer at stage pixels. Return the object that was hit (null for none); it stays alive
    // until the next pointer call even when a handler took it off the stage.
    DisplayObject* pointerDown(double x, double y);
    DisplayObject* pointerUp(double x, double y);
    DisplayObject* pointerMove(double x, double y);
    // The wheel turned by `notches` (positive away from the user) with the pointer at x, y.
    DisplayObject* pointerWheel(double x, double y, double notches);
    DisplayObject* hitTestStage(double x, double y);
    Point pointer() const { return pointer_; }

    // Pointer routing: a follower sees the pointer wherever it goes, before hover and hit tests,
    // whenever it comes to a new place (a move, or a press or release elsewhere), until it is
    // stopped or its object leaves the stage.
    struct PointerFollow {
        std::function<void(Point stage)> moved;
        // Runs once on the next release, after the handlers of the object hit, and ends the
        // follow. Without it the follow outlasts releases until stopFollow.
        std::function<void(Point stage, DisplayObject* hit)> released;
        // The object left the stage; the follow has ended.
        std::function<void()> lost;
    };
    uint64_t followPointer(const Ptr<DisplayObject>& obj, PointerFollow follow);
    void stopFollow(uint64_t id);
    bool followingPointer() const { return !follows_.empty(); }

    // Fade-in of an object's alpha from 0 to 1; a new fade on the same object replaces the old.
    void fadeIn(const Ptr<DisplayObject>& obj, double seconds);
    // Dragging: the object follows the pointer, keeping its offset. When it leaves the stage the
    // drag ends and the cursor goes back to auto.
    void startDrag(const Ptr<DisplayObject>& obj);
    void stopDrag();
    DisplayObject* dragged();

    // Redraw bookkeeping.
    void invalidate() {
        dirty_ = true;
        ++changes_;
    }
    // The same for an object that only moved.
    void placeChanged(const DisplayObject* o);
    bool dirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }
    // Counts every change to what is drawn but the dragged object's own moves: while it stands
    // still, the rest of the picture and the dragged object's own pixels stay as they were.
    uint64_t changes() const { return changes_; }

    // Work handed over from background threads, run on the main thread at the next frame's start.
    // Threads hold the mailbox, not the stage, so a stage that goes first leaves them harmless.
    struct Mailbox {
        std::mutex mu;
        std::deque<std::function<void()>> posted;
        std::function<void()> wake;  // called from the posting thread
        // Background reads still running: a loader's thread adds one before it starts and takes it
        // away just before it posts its result, so "no load under way" + one tick attaches all.
        std::atomic<int> pendingLoads{0};
        void post(std::function<void()> fn);
    };
    const std::shared_ptr<Mailbox>& mailbox() const { return mailbox_; }
    // Mailbox of the stage alive now (the program has one), or null.
    static std::shared_ptr<Mailbox> activeMailbox();
    void post(std::function<void()> fn) { mailbox_->post(std::move(fn)); }
    void setWakeCallback(std::function<void()> fn);
    // Background loads under way (for the driver's settle).
    int pendingLoads() const { return mailbox_->pendingLoads.load(); }

    // Folder the program's files are read from.
    static const std::filesystem::path& programDir();
    static void setProgramDir(std::filesystem::path p);

private:
    void runPosted();
    void dispatch(DisplayObject* target, Event e);
    void updateHover(DisplayObject* hit);
    void stepFades();
    DisplayObject* pointerAt(double x, double y);
    void routeMove();
    void dropLostFollows();

    StageConfig cfg_;
    Platform& platform_;
    AudioBackend& audio_;
    Ptr<DisplayObject> root_;
    uint64_t ticks_ = 0;
    bool dirty_ = true;
    uint64_t changes_ = 0;
    Point pointer_;
    WeakPtr<DisplayObject> hovered_;  // the StateButton under the pointer
    WeakPtr<DisplayObject> pressed_;  // the StateButton pressed, if any
    Ptr<DisplayObject> lastHit_;      // what the last pointer call returned
    struct Fade {
        WeakPtr<DisplayObject> obj;
        double start, duration;
    };
    std::vector<Fade> fades_;
    struct Follow {
        uint64_t id;
        WeakPtr<DisplayObject> obj;
        PointerFollow calls;
    };
    std::vector<Follow> follows_;
    uint64_t nextFollow_ = 1;
    WeakPtr<DisplayObject> drag_;
    uint64_t dragFollow_ = 0;

    std::shared_ptr<Mailbox> mailbox_;
};
