// The unit shell on the real stage, with sounds stamped by the root's frame at the moment they
// are asked for, so that a test can tell a stop before a move from one after it.
#pragma once

#include "tests/support.h"

#include "app/unit.h"
#include "common/button.h"
#include "shell/side_menu.h"

#include <gtest/gtest.h>

#include <utility>

struct ShellRun {
    Harness h;
    StampAudio& audio = h.audio;
    Ptr<UnitShell> shell = h.start(createUnit());

    int frame() const { return shell->currentFrame(); }
    // Lets frames pass until the root stops (at most a second); returns where it rests.
    int rest() {
        for (int i = 0; i < 24 && shell->isPlaying(); ++i) h.tick();
        return shell->isPlaying() ? -1 : shell->currentFrame();
    }
    // Clicks, lets the root come to rest and the screen's entrances play out.
    int go(const std::string& path) {
        EXPECT_EQ(h.click(path), path) << "nothing to click at " << path;
        int f = rest();
        h.tick(20);
        return f;
    }
    bool shows(const std::string& path) { return h.find(path) != nullptr; }
};

// Every object of a tree of class T for which pred holds.
template <class T = DisplayObject>
std::vector<T*> findAll(DisplayObject* root, const std::function<bool(T&)>& pred = {}) {
    std::vector<T*> out;
    visitTree(root, [&](DisplayObject* o) {
        if (auto* t = dynamic_cast<T*>(o))
            if (!pred || pred(*t)) out.push_back(t);
    });
    return out;
}

inline Rect stageBounds(DisplayObject* o) { return o->stageMatrix().applyBounds(o->localBounds()); }

// The text objects a button shows at rest, with the pointer over it, and pressed, driven by the
// pointer on the stage; the pointer leaves before it is released, so nothing is clicked.
struct LookTexts {
    std::vector<TextObject*> up, over, down;
};
inline LookTexts looksOf(Harness& h, StateButton* b) {
    auto texts = [b] {
        std::vector<TextObject*> out;
        for (auto* p : b->shownParts()) {
            if (auto* t = dynamic_cast<TextObject*>(p)) out.push_back(t);
            for (auto* t : findAll<TextObject>(p))
                if (t != p) out.push_back(t);
        }
        return out;
    };
    LookTexts l;
    Point c = stageCentre(b);
    h.stage->pointerMove(-10, -10);
    l.up = texts();
    h.stage->pointerMove(c.x, c.y);
    l.over = texts();
    h.stage->pointerDown(c.x, c.y);
    l.down = texts();
    h.stage->pointerMove(-10, -10);
    h.stage->pointerUp(-10, -10);
    return l;
}

inline const Span& spanOf(TextObject* t) { return t->paragraphs().at(0).spans.at(0); }
