// A storm of presses, releases, moves and clicks on whatever is on screen, with frames passing in
// between: nothing crashes (the sanitizer build watches memory), and the root always comes to
// rest on one of its screens.
#include "support.h"

#include "button.h"
#include "shell/unit_shell.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

std::vector<DisplayObject*> liveButtons(DisplayObject* root) {
    std::vector<DisplayObject*> out;
    visitTree(root, [&](DisplayObject* o) {
        if (dynamic_cast<StateButton*>(o)) out.push_back(o);
    });
    return out;
}

}  // namespace

TEST(ClickStorm, TheUnitSurvivesAndRestsOnAScreen) {
    for (unsigned seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Harness h;
        auto shell = h.start<UnitShell>();
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> xs(-20, 1300), ys(-20, 820);
        std::set<int> seen;
        for (int step = 0; step < 1500; ++step) {
            if (!shell->isPlaying()) seen.insert(shell->currentFrame());
            switch (rng() % 6) {
                case 0: h.stage->pointerDown(xs(rng), ys(rng)); break;
                case 1: h.stage->pointerUp(xs(rng), ys(rng)); break;
                case 2: h.stage->pointerMove(xs(rng), ys(rng)); break;
                case 3: {
                    auto buttons = liveButtons(shell.get());
                    if (!buttons.empty()) h.click(pathOf(buttons[rng() % buttons.size()]));
                    break;
                }
                default: h.tick(1 + rng() % 12); break;
            }
        }
        EXPECT_GE(seen.size(), 4u);  // the storm went round the screens
        h.tick(48);
        static const std::set<int> resting = {1, 3, 5, 7, 41};
        EXPECT_FALSE(shell->isPlaying());
        EXPECT_TRUE(resting.count(shell->currentFrame())) << "rests on " << shell->currentFrame();
    }
}
