// Frame moves, placements, handlers and pointer routing of the display tree.
#include "tests/support.h"

#include "common/button.h"
#include "common/clip.h"

#include <gtest/gtest.h>

namespace {

// A plain button with a 100x50 hit box.
class Box : public StateButton {
public:
    // One shape serves as all the shown looks and as the hit area. It starts at the local origin,
    // so a box placed at (10, 10) covers x 10 to 110 and y 10 to 60, and a click on its centre
    // lands at (60, 35).
    Box() {
        auto s = create<Shape>();
        s->rect(0, 0, 100, 50, {0xFF808080});
        addToLooks(s, LookAllShown | LookHit);
    }
};

// A pager-like clip: "btn" on frames 1-3, placed anew on frame 4-5; "prev" on 2-5; an unnamed box on 1-2.
class Pager : public Clip {
public:
    Ptr<Box> btn, prev;
    std::vector<std::string> log;
    int clicks = 0;

    Pager() : Clip(5) {
        place<Box>(1, 3, "btn", [](Box& b) { b.setPosition(10, 10); });
        // Same name and class as the placement before it, but a separate placement: moving forward
        // from 3 to 4 makes a new button, while stepping back from 4 to 3 keeps the one already
        // there.
        place<Box>(4, 5, "btn", [](Box& b) { b.setPosition(10, 10); });
        place<Box>(2, 5, "prev", [](Box& b) { b.setPosition(200, 10); });
        place<Box>(1, 2, "", [](Box& b) { b.setPosition(400, 10); });
        bindChild("btn", btn);
        bindChild("prev", prev);
        // The frame number is captured by value because the loop variable is gone by the time a
        // script runs.
        for (int f = 1; f <= 5; ++f) addFrameScript(f, [this, f] { script(f); });
    }
    void script(int f) {
        log.push_back("script " + std::to_string(f));
        // Frames 1 and 4 are where the two "btn" placements begin, so a new button gets its
        // handler there. Frames 2, 3 and 5 rely on the handler that the continuing button already
        // carries.
        if (f == 1 || f == 4) btn->addEventListener(EventType::Click, this, &Pager::onNext);
        if (f == 2) prev->addEventListener(EventType::Click, this, &Pager::onPrev);
        // Stopping on each frame means only a click can move the pager, so the tests can count
        // pages per click.
        stop();
    }
    void onNext(Event&) {
        ++clicks;
        nextFrame();
    }
    void onPrev(Event&) {
        ++clicks;
        prevFrame();
    }
};

}  // namespace

TEST(ClipMoves, StepKeepsContinuingChildAndMakesFreshOneOnNewPlacement) {
    Harness h;
    auto p = h.start<Pager>();
    EXPECT_EQ(p->currentFrame(), 1);
    Box* first = p->btn.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(p->prev, nullptr);  // not on frame 1

    h.click("/btn");
    EXPECT_EQ(p->currentFrame(), 2);
    EXPECT_EQ(p->btn.get(), first);  // same instance, handlers and all
    h.click("/btn");
    h.click("/btn");
    EXPECT_EQ(p->currentFrame(), 4);
    EXPECT_NE(p->btn.get(), first);  // placed anew: the frame-4 script wired it
    // A listener does not travel to a new instance, so this one can only come from the frame-4
    // script.
    EXPECT_EQ(p->btn->listenerCount(EventType::Click), 1u);
    h.click("/btn");
    EXPECT_EQ(p->currentFrame(), 5);
    // nextFrame stays put on the last frame, unlike a playing clip, which goes round to frame 1.
    h.click("/btn");  // last frame: no wrap
    EXPECT_EQ(p->currentFrame(), 5);
}

TEST(ClipMoves, StepBackKeepsChildWhenTargetHasSameNameAndClass) {
    Harness h;
    auto p = h.start<Pager>();
    // Three clicks lead through 1, 2, 3 and 4, so the button now held is the one made by the
    // second placement.
    for (int i = 0; i < 3; ++i) h.click("/btn");
    ASSERT_EQ(p->currentFrame(), 4);
    Box* onFour = p->btn.get();
    h.click("/prev");
    EXPECT_EQ(p->currentFrame(), 3);
    EXPECT_EQ(p->btn.get(), onFour);  // kept across the step back, with its handler
    // Forget the three steps forward and the one back. The next click enters frame 4 again, where
    // the script adds onNext to a button that already has it; a doubled handler would show as two
    // clicks on the press after that, or as a skipped page.
    p->clicks = 0;
    h.click("/btn");
    EXPECT_EQ(p->currentFrame(), 4);
    EXPECT_EQ(p->clicks, 1);  // one click, one page
    h.click("/btn");
    EXPECT_EQ(p->currentFrame(), 5);
}

TEST(ClipMoves, UnnamedPlacementMatchesOnlyItself) {
    Harness h;
    auto p = h.start<Pager>();
    // "#1" is a position among the children, counted from zero. On frame 1 only "btn" comes before
    // the unnamed box; on frame 2 "prev" slips in between and the same box becomes "#2".
    DisplayObject* unnamed = h.find("/#1");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->x(), 400);
    h.click("/btn");  // frame 2: placement continues, below the new "prev" in paint order
    EXPECT_EQ(h.find("/#2"), unnamed);
    h.click("/btn");  // frame 3: gone
    // Only the unnamed placement uses x 400, so the position identifies it without touching a
    // pointer to an object that may be gone.
    for (auto* c : childrenOf(p.get())) EXPECT_NE(c->x(), 400);
}

TEST(ClipMoves, ShowingWiringFramesAgainNeverDoublesAMove) {
    Harness h;
    auto p = h.start<Pager>();
    // 1 -> 2 -> 1 -> 2 -> 1: the same handlers are added again and again.
    for (int i = 0; i < 2; ++i) {
        h.click("/btn");
        h.click("/prev");
    }
    ASSERT_EQ(p->currentFrame(), 1);
    // The frame-1 script has run at the start and on both returns, adding onNext three times to
    // the same button, yet one listener remains.
    EXPECT_EQ(p->btn->listenerCount(EventType::Click), 1u);
    h.click("/btn");
    EXPECT_EQ(p->currentFrame(), 2);
}

namespace {

class Seq : public Clip {
public:
    std::vector<std::string> log;
    Seq() : Clip(6) {
        addLabel(1, "start");
        addLabel(4, "four");
        addFrameScript(1, [this] {
            log.push_back("s1");
            stop();
        });
        addFrameScript(3, [this] {
            log.push_back("s3 begin");
            gotoAndPlay("four");  // runs after this script returns
            log.push_back("s3 end");
        });
        addFrameScript(4, [this] { log.push_back("s4"); });
        addFrameScript(6, [this] {
            log.push_back("s6");
            stop();
        });
    }
};

}  // namespace

TEST(ClipMoves, GotoFromHandlerRunsTargetScriptFirstAndScriptMovesAreDeferred) {
    Harness h;
    auto s = h.start<Seq>();
    EXPECT_EQ(s->log, (std::vector<std::string>{"s1"}));
    // Outside a script, the move, the target's script and the move which that script asked for are
    // all finished when the call returns, so the log is checked without a tick.
    s->gotoAndPlay(3);  // as from a handler
    EXPECT_EQ(s->log, (std::vector<std::string>{"s1", "s3 begin", "s3 end", "s4"}));
    EXPECT_EQ(s->currentFrame(), 4);
    EXPECT_TRUE(s->isPlaying());
    h.tick();
    h.tick();
    EXPECT_EQ(s->currentFrame(), 6);
    EXPECT_FALSE(s->isPlaying());
    s->log.clear();
    // Frame 6 had stopped the clip. Going to the same frame only sets it playing again, which is
    // what lets the next tick carry it round to frame 1.
    s->gotoAndPlay(6);  // the frame already shown: no script, but playing again
    EXPECT_TRUE(s->log.empty());
    EXPECT_TRUE(s->isPlaying());
    h.tick();  // last frame plays on to frame 1
    EXPECT_EQ(s->currentFrame(), 1);
    // An unknown label leaves the clip where it is and reports the problem as a trace.
    s->gotoAndStop("nowhere");
    EXPECT_EQ(s->currentFrame(), 1);
    EXPECT_FALSE(h.traces.empty());
}

namespace {

class Spinner : public Clip {
public:
    // With no script to stop it, the spinner advances on every tick it takes part in, so its frame
    // number tells how many ticks it has had.
    Spinner() : Clip(5) {}
};
class OneFrame : public Clip {};
class Host : public Clip {
public:
    Ptr<Spinner> sp;
    Host() : Clip(3) {
        // Starting on frame 2 means the spinner is made by a tick and not by the start of the
        // host, which is the case under test.
        place<Spinner>(2, 3, "sp");
        place<OneFrame>(1, 3, "one");
        bindChild("sp", sp);
    }
};

}  // namespace

TEST(ClipMoves, ClipsMadeDuringATickStartMovingOnTheNext) {
    Harness h;
    auto host = h.start<Host>();
    EXPECT_EQ(host->sp, nullptr);
    h.tick();  // host moves to 2 and makes the spinner, which waits
    ASSERT_NE(host->sp, nullptr);
    EXPECT_EQ(host->sp->currentFrame(), 1);
    // The host has now had two ticks and the spinner one, hence frames 3 and 2.
    h.tick();
    EXPECT_EQ(host->currentFrame(), 3);
    EXPECT_EQ(host->sp->currentFrame(), 2);
    auto* one = dynamic_cast<Clip*>(h.find("/one"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->currentFrame(), 1);  // one frame: stays
}

namespace {

class Dispatch : public Clip {
public:
    Ptr<Box> a;
    std::vector<std::string> log;
    Dispatch() {
        place<Box>(1, 1, "a");
        bindChild("a", a);
        addFrameScript(1, [this] {
            a->addEventListener(EventType::Click, this, &Dispatch::first);
            a->addEventListener(EventType::Click, this, &Dispatch::second);
            // The repeated listener keeps its first place in the order; had it moved to the end,
            // the log would read second, first.
            a->addEventListener(EventType::Click, this, &Dispatch::first);  // no effect
            stop();
        });
    }
    void first(Event& e) {
        log.push_back("first");
        EXPECT_EQ(e.currentTarget, a.get());
    }
    void second(Event&) { log.push_back("second"); }
};

class SelfRemover : public Clip {
public:
    Ptr<Box> a;
    int after = 0;
    SelfRemover() {
        place<Box>(1, 1, "a");
        bindChild("a", a);
        addFrameScript(1, [this] {
            a->addEventListener(EventType::Click, this, &SelfRemover::removeIt);
            a->addEventListener(EventType::Click, this, &SelfRemover::later);
            stop();
        });
    }
    void removeIt(Event& e) {
        // Once the next line has run, neither the tree nor this clip holds the button, so the use
        // of currentTarget depends on the dispatch keeping it alive.
        removeChild(a);  // the object the handler runs on leaves the tree
        a.reset();
        e.currentTarget->setX(5);  // still alive until dispatch ends
    }
    void later(Event&) { ++after; }
};

}  // namespace

TEST(Events, ListenersRunInOrderAddedOnce) {
    Harness h;
    auto d = h.start<Dispatch>();
    EXPECT_EQ(h.click("/a"), "/a");
    EXPECT_EQ(d->log, (std::vector<std::string>{"first", "second"}));
}

TEST(Events, HandlerMayRemoveItsOwnTarget) {
    Harness h;
    auto d = h.start<SelfRemover>();
    h.click("/a");
    EXPECT_EQ(d->after, 1);  // the snapshot still runs
    // This is the centre of the place where the button stood, so the miss shows that it no longer
    // takes the pointer.
    EXPECT_EQ(h.clickAt(50, 25), "none");
}

TEST(Events, HitTestingMissesCoveredAndOffStageObjects) {
    Harness h;
    auto root = create<Sprite>();
    h.stage->setRoot(root);
    auto under = create<Box>();
    auto over = create<Box>();
    // "over" now covers x 50 to 150 and "under" x 0 to 100. At x 75 both match, and the child
    // added later wins.
    over->setPosition(50, 0);
    root->addChild(under);
    root->addChild(over);
    under->setName("under");
    over->setName("over");
    EXPECT_EQ(h.clickAt(25, 25), "/under");
    EXPECT_EQ(h.clickAt(75, 25), "/over");  // the covered half of "under" is not reached
    over->setX(-800);
    EXPECT_EQ(h.clickAt(75, 25), "/under");
    under->setX(-800);
    EXPECT_EQ(h.clickAt(-750, 25), "none");  // off the stage: receives nothing
    // The object is still in the tree, so the path resolves; "none" comes from the hit test at
    // (-750, 25), while an unknown path would have given "missing".
    EXPECT_EQ(h.click("/under"), "none");
}

TEST(Events, ClickNeedsPressAndReleaseOnTheSameButton) {
    Harness h;
    auto d = h.start<Dispatch>();
    // The stage is driven directly because the harness click presses and releases at one point.
    // Both mixed orders are tried: press on and release off, then the reverse.
    h.stage->pointerDown(50, 25);
    h.stage->pointerUp(500, 500);
    EXPECT_TRUE(d->log.empty());
    h.stage->pointerDown(500, 500);
    h.stage->pointerUp(50, 25);
    EXPECT_TRUE(d->log.empty());
}

TEST(DisplayObject, AlphaIsKeptExactlyAndTransformsNest) {
    auto outer = create<Sprite>();
    auto inner = create<Sprite>();
    auto leaf = create<Box>();
    outer->addChild(inner);
    inner->addChild(leaf);
    outer->setScale(0.5);
    inner->setPosition(0, 30);
    inner->setScale(2.8);
    leaf->setAlpha(0.5);
    EXPECT_TRUE(leaf->alpha() == 0.5);
    // This sum is not exactly 0.3 and would change if stored in a coarser type, so plain equality
    // shows that the full double is kept.
    leaf->setAlpha(0.1 + 0.2);
    EXPECT_TRUE(leaf->alpha() == 0.1 + 0.2);
    // From the inside out, 10 becomes 28 by the inner scale; y then gains the offset 30 to make
    // 58, and the outer scale halves both, giving (14, 29).
    Point p = leaf->localToStage({10, 10});
    EXPECT_DOUBLE_EQ(p.x, 0.5 * 2.8 * 10);
    EXPECT_DOUBLE_EQ(p.y, 0.5 * (30 + 2.8 * 10));
}

TEST(Events, ButtonLooksFollowHoverAndPress) {
    Harness h;
    auto d = h.start<Dispatch>();
    auto* b = d->a.get();
    EXPECT_EQ(b->state(), StateButton::State::Up);
    h.stage->pointerMove(50, 25);
    EXPECT_EQ(b->state(), StateButton::State::Over);
    h.stage->pointerDown(50, 25);
    EXPECT_EQ(b->state(), StateButton::State::Down);
    h.stage->pointerUp(50, 25);
    // Releasing goes back to Over, not Up, because the pointer is still on the button.
    EXPECT_EQ(b->state(), StateButton::State::Over);
    h.stage->pointerMove(600, 600);
    EXPECT_EQ(b->state(), StateButton::State::Up);
}

TEST(Stage, FadeRunsOverItsDurationAndDragKeepsOffset) {
    Harness h;
    auto root = create<Sprite>();
    h.stage->setRoot(root);
    auto b = create<Box>();
    root->addChild(b);
    h.stage->fadeIn(b, 0.25);  // 6 frames at 24 per second
    // The fade makes the object transparent at once, before the first tick.
    EXPECT_EQ(b->alpha(), 0);
    EXPECT_TRUE(h.stage->needsTicks());
    h.tick(3);
    EXPECT_GT(b->alpha(), 0);
    EXPECT_LT(b->alpha(), 1);
    h.tick(3);
    EXPECT_EQ(b->alpha(), 1);
    EXPECT_FALSE(h.stage->needsTicks());

    b->setPosition(100, 100);
    // The press comes first because the drag takes its grip from the pointer: (120, 110) on a box
    // at (100, 100) is an offset of (20, 10), so the pointer at (320, 410) puts the box at (300,
    // 400).
    h.stage->pointerDown(120, 110);
    h.stage->startDrag(b);
    h.stage->pointerMove(320, 410);
    EXPECT_EQ(b->x(), 300);
    EXPECT_EQ(b->y(), 400);
    h.stage->stopDrag();
    h.stage->pointerMove(0, 0);
    EXPECT_EQ(b->x(), 300);
}

namespace {

// A screen clip holding a button, placed on frame 1 of its host only: a click that moves the host
// removes the very clip the click bubbles through, as every menu click does.
class MenuScreen : public Clip {
public:
    Ptr<Box> go;
    MenuScreen() {
        place<Box>(1, 1, "go");
        bindChild("go", go);
    }
};

class MenuHost : public Clip {
public:
    Ptr<MenuScreen> menu;
    EventType moveOn = EventType::Click;
    WeakPtr<DisplayObject> watched;
    std::vector<std::string> log;
    MenuHost() : Clip(2) {
        place<MenuScreen>(1, 1, "menu");
        bindChild("menu", menu);
        addFrameScript(1, [this] {
            for (EventType t : {EventType::PointerDown, EventType::PointerUp, EventType::Click}) {
                menu->go->addEventListener(t, this, &MenuHost::onButton);
                menu->addEventListener(t, this, &MenuHost::onMenu);
                addEventListener(t, this, &MenuHost::onRoot);
            }
            watched = menu;
            stop();
        });
        addFrameScript(2, [this] { stop(); });
    }
    static std::string name(EventType t) {
        return t == EventType::Click ? "click" : t == EventType::PointerDown ? "down" : "up";
    }
    void onButton(Event& e) {
        log.push_back("button " + name(e.type));
        if (e.type == moveOn) gotoAndStop(2);
    }
    // The removed clip and the root still hear the event; the clip is alive while they do.
    void onMenu(Event& e) { log.push_back("menu " + name(e.type) + (watched.expired() ? " gone" : "")); }
    void onRoot(Event& e) { log.push_back("root " + name(e.type) + (watched.expired() ? " gone" : "")); }
};

// Two handlers on one button: the first wires the second (a handler wiring its button again).
class Rewire : public Clip {
public:
    Ptr<Box> a;
    std::vector<std::string> log;
    Rewire() {
        place<Box>(1, 1, "a");
        bindChild("a", a);
        addFrameScript(1, [this] {
            a->addEventListener(EventType::Click, this, &Rewire::wire);
            stop();
        });
    }
    void wire(Event&) {
        log.push_back("wire");
        a->addEventListener(EventType::Click, this, &Rewire::wire);  // again: no effect
        a->addEventListener(EventType::Click, this, &Rewire::late);
    }
    void late(Event&) { log.push_back("late"); }
};

// Plays on from frame 1; frames 2 to 6 have no script, frame 4 is labelled.
class Player : public Clip {
public:
    std::function<void(Player&)> onFirstFrame;
    Player() : Clip(6) {
        addLabel(4, "four");
        addFrameScript(1, [this] {
            if (onFirstFrame) onFirstFrame(*this);
        });
    }
};

}  // namespace

TEST(Events, HandlerRemovingTheClickedButtonsClipLetsTheEventFinish) {
    using V = std::vector<std::string>;
    struct Case {
        EventType moveOn;
        V log;
    } cases[] = {
        // Moved on the click: the rest of the click still bubbles through the removed clip.
        {EventType::Click,
         {"button down", "menu down", "root down", "button up", "menu up", "root up", "button click", "menu click",
          "root click"}},
        // Moved on the release: the button left the stage, so no click follows.
        {EventType::PointerUp, {"button down", "menu down", "root down", "button up", "menu up", "root up"}},
        {EventType::PointerDown, {"button down", "menu down", "root down"}},  // the release hits nothing
    };
    for (auto& c : cases) {
        SCOPED_TRACE(MenuHost::name(c.moveOn));
        Harness h;
        auto host = h.start<MenuHost>();
        host->moveOn = c.moveOn;
        Point at = stageCentre(host->menu->go.get());
        host->menu.reset();  // only the tree holds the screen now
        // What the stage reports as hit is still there to be read, though the handler freed its clip.
        DisplayObject* down = h.stage->pointerDown(at.x, at.y);
        ASSERT_NE(down, nullptr);
        EXPECT_FALSE(down->className().empty());
        if (DisplayObject* up = h.stage->pointerUp(at.x, at.y)) EXPECT_FALSE(up->className().empty());
        EXPECT_EQ(host->log, c.log);
        EXPECT_EQ(host->currentFrame(), 2);
        EXPECT_TRUE(host->watched.expired());  // and once the event is over, the screen is freed
        h.tick(3);
        EXPECT_EQ(h.clickAt(at.x, at.y), "none");
    }
}

TEST(Events, ListenerAddedDuringDispatchRunsFromTheNextEventOn) {
    Harness h;
    auto r = h.start<Rewire>();
    h.click("/a");
    EXPECT_EQ(r->log, (std::vector<std::string>{"wire"}));
    h.click("/a");
    EXPECT_EQ(r->log, (std::vector<std::string>{"wire", "wire", "late"}));
    EXPECT_EQ(r->a->listenerCount(EventType::Click), 2u);
}

TEST(ClipMoves, GotoAndStopOntoAFrameWithoutScriptStaysThere) {
    struct Case {
        const char* name;
        bool fromScript;  // from the frame-1 script (deferred) or from outside once it plays
        std::function<void(Player&)> go;
        int frame;
    } cases[] = {
        {"by frame", false, [](Player& p) { p.gotoAndStop(3); }, 3},
        {"by label", false, [](Player& p) { p.gotoAndStop("four"); }, 4},
        {"by frame from a script", true, [](Player& p) { p.gotoAndStop(5); }, 5},
        {"by label from a script", true, [](Player& p) { p.gotoAndStop("four"); }, 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto root = create<Sprite>();
        h.stage->setRoot(root);
        auto p = create<Player>();
        if (c.fromScript) p->onFirstFrame = c.go;
        root->addChild(p);
        h.tick(1);
        if (!c.fromScript) {
            ASSERT_TRUE(p->isPlaying());
            c.go(*p);
        }
        h.tick(30);  // more than a loop round the six frames
        EXPECT_EQ(p->currentFrame(), c.frame);
        EXPECT_FALSE(p->isPlaying());
    }
}

TEST(ClipMoves, GotoBeforeTheClipStartsIsTracedAndDropped) {
    const std::pair<const char*, std::function<void(Player&)>> cases[] = {
        {"by frame", [](Player& p) { p.gotoAndStop(3); }},
        {"by label", [](Player& p) { p.gotoAndPlay("four"); }},
    };
    for (auto& [name, go] : cases) {
        SCOPED_TRACE(name);
        Harness h;
        auto root = create<Sprite>();
        h.stage->setRoot(root);
        auto p = create<Player>();
        go(*p);
        ASSERT_EQ(h.traces.size(), 1u);
        EXPECT_NE(h.traces[0].find("before the clip starts"), std::string::npos) << h.traces[0];
        root->addChild(p);
        EXPECT_EQ(p->currentFrame(), 1);
    }
}

TEST(Events, ListenersOfAnOwnerThatIsGoneAreDropped) {
    Harness h;
    auto root = create<Sprite>();
    h.stage->setRoot(root);
    auto button = create<Box>();
    root->addChild(button);
    WeakPtr<DisplayObject> gone;
    {
        auto owner = create<Rewire>();  // never on the stage; its listener outlives it
        button->addEventListener(EventType::Click, owner.get(), &Rewire::late);
        gone = owner;
        EXPECT_EQ(button->listenerCount(EventType::Click), 1u);
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(button->listenerCount(EventType::Click), 0u);
    EXPECT_FALSE(button->hasEventListener(EventType::Click));
    EXPECT_EQ(h.clickAt(50, 25), "/#0");  // dispatch meets no dangling listener
}

TEST(DisplayObject, AddingAnObjectToItselfOrItsOwnChildIsRefusedLoudly) {
    Harness h;
    auto outer = create<Sprite>();
    auto inner = create<Sprite>();
    auto leaf = create<Sprite>();
    outer->setName("outer");
    outer->addChild(inner);
    inner->addChild(leaf);
    h.traces.clear();
    outer->addChild(outer);
    leaf->addChild(outer);
    inner->addChild(outer);
    ASSERT_EQ(h.traces.size(), 3u);
    EXPECT_NE(h.traces[0].find("to itself"), std::string::npos) << h.traces[0];
    EXPECT_NE(h.traces[1].find("\"outer\" to its own child"), std::string::npos) << h.traces[1];
    EXPECT_EQ(outer->parent(), nullptr);
    EXPECT_EQ(leaf->parent(), inner.get());
    EXPECT_EQ(inner->children().size(), 1u);
}

// A part moved between sprites and buttons, on the stage: each move takes it out of where it was,
// it starts once, and the pointer finds it only where it stands now.
TEST(DisplayObject, APartMovedBetweenContainersStandsInOneAtATime) {
    struct Probe : Shape {
        int starts = 0, left = 0;
        void start() override { ++starts; }
        void leftStage() override { ++left; }
    };
    Harness h(StageConfig{400, 100, 24});
    auto root = create<Sprite>();
    auto sprite = create<Sprite>();
    auto first = create<StateButton>(), second = create<StateButton>();
    first->setX(100);
    second->setX(200);
    for (auto& c : std::initializer_list<Ptr<DisplayObject>>{sprite, first, second}) root->addChild(c);
    h.stage->setRoot(root);
    auto part = create<Probe>();
    part->rect(0, 0, 50, 50, {0xFF808080});

    struct Step {
        const char* into;
        std::function<void()> move;
        DisplayObject* holder;
        double x;  // where the pointer finds it
    };
    const std::vector<Step> steps = {
        {"sprite", [&] { sprite->addChild(part); }, sprite.get(), 25},
        {"first button", [&] { first->addToLooks(part, LookAllShown | LookHit); }, first.get(), 125},
        {"second button", [&] { second->addToLooks(part, LookAllShown | LookHit); }, second.get(), 225},
        {"sprite again", [&] { sprite->addChild(part); }, sprite.get(), 25},
    };
    int moves = 0;
    for (auto& step : steps) {
        SCOPED_TRACE(step.into);
        step.move();
        EXPECT_EQ(part->parent(), step.holder);
        for (DisplayObject* c : {static_cast<DisplayObject*>(sprite.get()), static_cast<DisplayObject*>(first.get()),
                                 static_cast<DisplayObject*>(second.get())}) {
            auto kids = childrenOf(c);
            EXPECT_EQ(std::count(kids.begin(), kids.end(), part.get()), c == step.holder ? 1 : 0);
        }
        EXPECT_EQ(part->starts, 1);
        EXPECT_EQ(part->left, moves++) << "each move leaves the stage on the way";
        for (double x : {25.0, 125.0, 225.0}) {
            DisplayObject* hit = h.stage->hitTestStage(x, 25);
            EXPECT_EQ(hit != nullptr, x == step.x) << x;
        }
    }
}
