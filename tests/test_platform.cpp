// Platform pieces under the book viewer: clipping, the one child walk, pointer routing and drags
// that end with their object.
#include "tests/support.h"

#include "common/button.h"
#include "common/render.h"

#include <gtest/gtest.h>

namespace {

// Colours are 0xAARRGGBB, so the leading FF makes these opaque.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// A drawn picture, row after row with no padding between rows. at does no range check, so x and y
// must lie inside w and h.
struct Pixels {
    int w, h;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Draws the stage at scale 1 with no offset, so pixel (x, y) of the result is stage point (x, y).
// The renderer is new on each call and has no earlier frame to copy from.
Pixels draw(Stage& s) {
    Pixels p{s.width(), s.height(), std::vector<uint32_t>(size_t(s.width()) * s.height())};
    Renderer r;
    r.render(s, reinterpret_cast<uint8_t*>(p.px.data()), p.w, p.h, p.w * 4, 1, 0, 0);
    return p;
}

// Makes a shape that stays at its own origin: x and y place the rectangle inside the shape, not
// the shape in its parent.
Ptr<Shape> block(double x, double y, double w, double h, uint32_t colour) {
    auto s = create<Shape>();
    s->rect(x, y, w, h, {colour});
    return s;
}

}  // namespace

TEST(Clipping, ClipsDrawingHitTestingAndBounds) {
    Harness h(StageConfig{400, 400, 24});
    auto root = create<Sprite>();
    auto scaled = create<Sprite>();
    // The scale applies to the child's position and clip too: the clip from 50 to 100 in this
    // sprite covers 100 to 200 on the stage, both ways.
    scaled->setScale(2);
    auto clipped = create<Sprite>();
    clipped->setPosition(50, 50);
    clipped->setClipRect({0, 0, 50, 50});
    // Reaches past the clip on all four sides, from -20 to 180 against 0 to 50, so each edge of
    // the clip has something to cut.
    auto big = block(-20, -20, 200, 200, kRed);
    auto outside = block(60, 0, 20, 20, kBlue);  // wholly outside the clip
    clipped->addChild(big);
    clipped->addChild(outside);
    scaled->addChild(clipped);
    root->addChild(scaled);
    h.stage->setRoot(root);

    // The bounds are those of the clip, not the larger union of the two blocks.
    Rect b = clipped->localBounds();
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.w, 50);
    EXPECT_EQ(b.h, 50);

    Pixels px = draw(*h.stage);
    // Points one unit either side of the clip's edges at 100 and 200. The hit test and the drawn
    // pixel are checked at the same point, so the two cannot disagree about where the clip ends.
    struct Case {
        double x, y;
        DisplayObject* hit;
        uint32_t colour;
    } cases[] = {
        {101, 101, big.get(), kRed}, {199, 199, big.get(), kRed}, {150, 105, big.get(), kRed},
        {99, 150, nullptr, kWhite},  {201, 150, nullptr, kWhite}, {150, 201, nullptr, kWhite},
        {230, 110, nullptr, kWhite},  // where the blue block would be
    };
    for (auto& c : cases) {
        EXPECT_EQ(h.stage->hitTestStage(c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(px.at(int(c.x), int(c.y)), c.colour) << c.x << "," << c.y;
    }

    clipped->clearClipRect();
    // Without the clip the blue block covers 220 to 260 across and 100 to 140 down. The red block
    // reaches there as well, so the hit also shows that the later child lies on top.
    EXPECT_EQ(h.stage->hitTestStage(230, 110), outside.get());
    EXPECT_EQ(draw(*h.stage).at(230, 110), kBlue);
}

TEST(ChildWalk, TreeSeesEveryPartAndDrawingOnlyTheLookShown) {
    Harness h(StageConfig{100, 100, 24});
    auto root = create<Sprite>();
    auto button = create<StateButton>();
    button->setPosition(0, 50);
    button->addToLooks(block(0, 0, 20, 20, kRed), LookUp);
    // One shape serves two looks. It must still count as a single child, which the size of 2 below
    // depends on.
    button->addToLooks(block(0, 0, 20, 20, kBlue), LookOver | LookDown);
    auto clip = create<Clip>();
    clip->addChild(block(20, 0, 10, 10, kBlue));
    root->addChild(button);
    root->addChild(clip);
    h.stage->setRoot(root);

    std::string tree = describeTree(root.get());
    EXPECT_NE(tree.find("/#0/#1 class=Shape"), std::string::npos) << tree;  // the over look too
    EXPECT_NE(tree.find("/#1/#0 class=Shape"), std::string::npos) << tree;
    EXPECT_EQ(childrenOf(button.get()).size(), 2u);

    Pixels up = draw(*h.stage);
    EXPECT_EQ(up.at(25, 5), kBlue);
    EXPECT_EQ(up.at(5, 55), kRed);
    // Moving the pointer onto the button changes its look, so the same pixel turns from red to
    // blue in the next drawing.
    h.stage->pointerMove(5, 55);
    EXPECT_EQ(draw(*h.stage).at(5, 55), kBlue);
}

// The viewer's holder, dragged, and the ways it can go while the drag runs.
TEST(Drag, EndsWithTheCursorAutoWhenTheDraggedObjectLeavesTheStage) {
    struct Case {
        const char* name;
        bool byHandler;  // removed by the handler of a click (Home), else between events (a frame)
    } cases[] = {{"click handler unloads the movie", true}, {"frame leaves the movie's frames", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(StageConfig{800, 600, 24});
        // The root owns the movie, the holder and the button through its members, so taking the
        // movie off the stage does not destroy the holder and its position can still be read
        // afterwards.
        struct Root : Sprite {
            Ptr<Sprite> movie = create<Sprite>();
            Ptr<Sprite> holder = create<Sprite>();
            Ptr<StateButton> home = create<StateButton>();
            // Removes the parent of the dragged object, not the object itself: the drag has to
            // notice that an ancestor left the stage.
            void goHome(Event&) { removeChild(movie); }
        };
        auto root = create<Root>();
        root->holder->addChild(block(0, 0, 100, 100, kRed));
        root->holder->setPosition(100, 100);
        root->movie->addChild(root->holder);
        root->addChild(root->movie);
        root->home->addToLooks(block(600, 0, 100, 50, kBlue), LookAllShown | LookHit);
        root->home->addEventListener(EventType::Click, root.get(), &Root::goHome);
        root->addChild(root->home);
        h.stage->setRoot(root);

        // Pressed 50 units right of and below the holder's corner. The drag keeps that distance:
        // moving to (250, 170) puts the holder at (200, 120).
        h.stage->pointerDown(150, 150);
        h.stage->startDrag(root->holder);
        h.platform.setCursor(CursorStyle::Hand);
        h.stage->pointerMove(250, 170);
        EXPECT_EQ(root->holder->x(), 200);
        EXPECT_EQ(root->holder->y(), 120);
        h.stage->pointerUp(650, 25);  // a release over a control: the drag goes on
        EXPECT_EQ(h.stage->dragged(), root->holder.get());
        // The release position moves the holder too: 100 + (650 - 150) = 600.
        EXPECT_EQ(root->holder->x(), 600);

        // Cleared so that the count below covers just the end of the drag, which must be traced
        // once.
        h.traces.clear();
        if (c.byHandler) {
            h.clickAt(650, 25);
        } else {
            // No pointer event takes part here, so the end of the drag is expected by the next
            // tick.
            root->removeChild(root->movie);
            h.tick();
        }
        // The hand cursor set during the drag must not outlive it.
        EXPECT_EQ(h.platform.cursor, CursorStyle::Auto);
        EXPECT_EQ(h.stage->dragged(), nullptr);
        EXPECT_FALSE(h.stage->followingPointer());
        EXPECT_EQ(h.traces.size(), 1u);
        // From here on the holder must stay put, whatever the pointer does, even once it is back
        // on the stage.
        double x = root->holder->x();
        h.stage->pointerMove(10, 10);
        EXPECT_EQ(root->holder->x(), x);

        // Back on the stage, it is not dragged again by itself.
        root->addChild(root->movie);
        h.stage->pointerMove(300, 300);
        EXPECT_EQ(root->holder->x(), x);
    }
}

TEST(PointerRouting, FollowersSeeMovesAnywhereAndReleasesAfterTheHandlers) {
    Harness h(StageConfig{400, 400, 24});
    struct Root : Sprite {
        std::vector<std::string> log;
        void up(Event&) { log.push_back("handler up"); }
    };
    auto root = create<Root>();
    auto box = block(0, 0, 50, 50, kRed);
    root->addChild(box);
    // The listener sits on the root while the release hits the box inside it, so the event has to
    // reach the parent.
    root->addEventListener(EventType::PointerUp, root.get(), &Root::up);
    h.stage->setRoot(root);

    Stage::PointerFollow once;
    // The callbacks capture root by reference and write to its log, so they must not run after
    // this test's locals are gone.
    once.moved = [&](Point p) { root->log.push_back("once " + std::to_string(int(p.x))); };
    once.released = [&](Point, DisplayObject* hit) { root->log.push_back(hit ? "released on box" : "released off"); };
    Stage::PointerFollow lasting;
    lasting.moved = [&](Point p) { root->log.push_back("lasting " + std::to_string(int(p.x))); };
    // This follow has a released callback and ends with the release. The second one has none and
    // runs until stopFollow is given its id.
    h.stage->followPointer(box, once);
    uint64_t id = h.stage->followPointer(box, lasting);
    h.stage->pointerMove(300, 300);  // far off the box
    h.stage->pointerUp(10, 10);
    h.stage->pointerMove(20, 20);
    h.stage->stopFollow(id);
    h.stage->pointerMove(30, 30);
    EXPECT_FALSE(h.stage->followingPointer());
    // The release at 10 first reaches both followers as a move, then the handler, then the
    // released callback. The move to 20 finds just the lasting follower, and the one to 30 finds
    // none.
    std::vector<std::string> want = {"once 300",   "lasting 300",     "once 10",   "lasting 10",
                                     "handler up", "released on box", "lasting 20"};
    EXPECT_EQ(root->log, want);
}

// A drag frame is a copy of what was drawn, the dragged object moved: it shows what drawing the
// whole tree anew shows, under a clip and between what lies under and over the object, and any
// other change during the drag shows at once.
TEST(Drag, FramesCopyWhatWasDrawnAndShowEveryOtherChange) {
    Harness h(StageConfig{400, 300, 24});
    struct Root : Sprite {
        Ptr<Sprite> frame = create<Sprite>();
        Ptr<Sprite> holder = create<Sprite>();
        // Half transparent, so a copied frame must blend it over the holder's new place and not
        // leave the old blend behind.
        Ptr<Shape> over = block(150, 100, 60, 40, 0x80FFFF00);
        Ptr<StateButton> button = create<StateButton>();
    };
    auto root = create<Root>();
    root->addChild(block(0, 0, 400, 300, 0xFF336699));
    root->frame->setPosition(20, 20);
    root->frame->setClipRect({0, 0, 300, 220});
    root->holder->addChild(block(0, 0, 120, 90, kRed));
    root->holder->addChild(block(30, 20, 40, 30, kBlue));
    root->holder->setPosition(40, 30);
    // At 1.5 times its size the holder covers (60, 50) to (240, 185) on the stage, inside a clip
    // from (20, 20) to (320, 240).
    root->holder->setScale(1.5);
    root->frame->addChild(block(200, 150, 50, 50, 0xFF00AA00));  // under the holder, in its frame
    root->frame->addChild(root->holder);
    root->addChild(root->frame);
    root->addChild(root->over);
    root->button->addToLooks(block(0, 0, 40, 40, kWhite), LookUp | LookHit);
    root->button->addToLooks(block(0, 0, 40, 40, 0xFF000000), LookOver | LookDown);
    root->button->setPosition(340, 240);
    root->addChild(root->button);
    h.stage->setRoot(root);

    // Letterboxed at twice the size: a stage pixel is two output pixels, so moves are whole.
    const int w = 840, ht = 620;
    // The output holds the stage at twice its size plus the margins: 400 * 2 + 2 * 20 = 840 by 300
    // * 2 + 2 * 10 = 620.
    std::vector<uint32_t> kept(size_t(w) * ht), fresh(kept.size());
    // This renderer and its buffer must live through all the frames, because a copied frame is
    // built from what the last call left in them.
    Renderer drag;
    // Draws the same stage with the lasting renderer and with a new one, demands the same picture
    // from both, and returns whether the lasting one took the copying path.
    auto frame = [&](const std::string& what) {
        SCOPED_TRACE(what);
        drag.render(*h.stage, reinterpret_cast<uint8_t*>(kept.data()), w, ht, w * 4, 2, 20, 10);
        Renderer anew;
        anew.render(*h.stage, reinterpret_cast<uint8_t*>(fresh.data()), w, ht, w * 4, 2, 20, 10);
        // Counts colour channels that differ by more than 2, which leaves room for rounding when
        // blending.
        int off = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            for (int shift : {0, 8, 16, 24})
                off += std::abs(int((kept[i] >> shift) & 0xFF) - int((fresh[i] >> shift) & 0xFF)) > 2;
        EXPECT_EQ(off, 0);
        return drag.copiedLastFrame();
    };
    h.stage->pointerMove(100, 80);
    h.stage->pointerDown(100, 80);
    h.stage->startDrag(root->holder);
    // The first frame has no earlier drawing to copy, so it must be drawn in full.
    EXPECT_FALSE(frame("the drag starts"));
    // Out past the clip and back, under the translucent block and the button.
    const std::vector<Point> moves = {{110, 85}, {180, 120}, {330, 260}, {395, 295}, {5, 5}, {250, 200}};
    int copies = 0;
    for (Point p : moves) {
        h.stage->pointerMove(p.x, p.y);
        // The bool adds 0 or 1, so copies ends as the number of copied frames. At least 4 of the 6
        // are required.
        copies += frame("at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    EXPECT_GE(copies, int(moves.size()) - 2) << "frames that only move the object are copies";
    // Other changes during the drag show at once: a look lit, an object moved, one hidden.
    h.stage->pointerMove(360, 260);
    // The pointer is now inside the button, which covers (340, 240) to (380, 280), so its look
    // changes along with the holder's position.
    EXPECT_FALSE(frame("the button lit under the pointer"));
    root->over->setX(100);
    EXPECT_FALSE(frame("the block over the holder moved"));
    // The blue block is the second child of the holder. The change lies inside the dragged object
    // itself, so an earlier picture of it no longer serves.
    root->holder->children()[1]->setVisible(false);
    EXPECT_FALSE(frame("a part of the holder hidden"));
    h.stage->pointerMove(300, 250);
    // Leaving the button changes its look again, so whether this frame is a copy is not checked;
    // the comparison with a fresh drawing still is.
    frame("moved on");
    h.stage->pointerMove(310, 255);
    EXPECT_TRUE(frame("moved on again"));
    // A release does not end a drag, so stopDrag has to be called as well.
    h.stage->pointerUp(310, 255);
    h.stage->stopDrag();
    EXPECT_FALSE(frame("the drag has ended"));
}
