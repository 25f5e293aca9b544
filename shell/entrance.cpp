/*
 * Draws a toothed wheel around its own origin and supplies the motion that rolls it into place.
 * rollIn returns a per-frame function that eases x, then derives the angle from the distance
 * covered so far, so position and rotation stay in step.
 */
#include "shell/entrance.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

// Cubic ease: halfway in time, t = 0.5 already gives 0.875. `from` and `to` must differ, as their
// difference is the divisor.
double easeOut(int frame, int from, int to) {
    double t = std::clamp(double(frame - from) / double(to - from), 0.0, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

double rolledDegrees(double distance, double radius) { return distance / radius * 180 / kPi; }

std::function<void(DisplayObject&, int frame)> rollIn(RollingWheel w) {
    return [w](DisplayObject& o, int f) {
        const double startX = w.x - w.run;
        const double x = startX + (w.x - startX) * easeOut(f, 1, w.rollFrames);
        o.setPosition(x, w.y);
        o.setAlpha(std::min(1.0, f / double(w.fadeFrames)));
        // kRadius holds at scale 1, so the drawn radius is scaled; otherwise a resized wheel would
        // appear to slip.
        o.setRotation(w.turnSign * rolledDegrees(x - startX, DecorWheel::kRadius * w.scale));
    };
}

DecorWheel::DecorWheel() {
    auto s = create<Shape>();
    const int teeth = 12;
    const double tip = kRadius, root = kRadius - 8;
    std::vector<Point> rim;
    for (int i = 0; i < teeth; ++i) {
        double a = 2 * kPi * i / teeth, w = kPi / teeth;
        // Four rim points per tooth, root, tip, tip, root, in rising angle so that the outline
        // does not cross itself.
        for (auto [da, r] : {std::pair{-w * 0.95, root}, {-w * 0.45, tip}, {w * 0.45, tip}, {w * 0.95, root}})
            rim.push_back({r * std::cos(a + da), r * std::sin(a + da)});
    }
    s->polygon(rim, {0xFFD9B46A, 0xFFB08D57, 0xFF7A5C2E, 1.5});
    s->ellipse(0, 0, root - 8, root - 8, {0xFFF3E3BF, 0, 0xFF9C7A3F, 1.5});
    for (int i = 0; i < 4; ++i) {
        double a = kPi / 2 * i + kPi / 4;
        s->polygon({{6 * std::cos(a - 0.9), 6 * std::sin(a - 0.9)},
                    {(root - 9) * std::cos(a - 0.18), (root - 9) * std::sin(a - 0.18)},
                    {(root - 9) * std::cos(a + 0.18), (root - 9) * std::sin(a + 0.18)},
                    {6 * std::cos(a + 0.9), 6 * std::sin(a + 0.9)}},
                   {0xFFB08D57});
    }
    s->ellipse(0, 0, 9, 9, {0xFF7A5C2E, 0, 0xFF5A4220, 1});
    s->setMouseEnabled(false);
    addChild(s);
}
