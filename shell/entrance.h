// What the entrances of the instructions screen and the questions intro share: toothed wheels
// that roll in, an easing, and the frame they come to rest on.
#pragma once

#include "common/clip.h"

#include <functional>

inline constexpr int kEntranceRestFrame = 40;

// A decorative toothed wheel; the clip that places it turns it.
class DecorWheel : public Clip {
public:
    DecorWheel();
    static constexpr double kRadius = 40;  // tip of the teeth, at scale 1
};

// 0 at `from`, 1 at `to`, easing out; held at the ends.
double easeOut(int frame, int from, int to);
// A wheel turns as if rolled: its angle follows the distance travelled.
double rolledDegrees(double distance, double radius);

// A wheel that rolls in from `run` pixels left of its resting place (x, y), turning as it goes,
// and fades in over `fadeFrames`.
struct RollingWheel {
    double x, y, scale, turnSign;
    double run;
    int rollFrames, fadeFrames;
};
std::function<void(DisplayObject&, int frame)> rollIn(RollingWheel w);
