// The instructions screen and the questions intro: a short entrance, then the texts on frame 40.
#pragma once

#include "common/clip.h"

// A decorative toothed wheel; the clip that places it turns it.
class DecorWheel : public Clip {
public:
    DecorWheel();
    static constexpr double kRadius = 40;  // tip of the teeth, at scale 1
};

class help_109 : public Clip {
public:
    help_109();

private:
    void frame40();
};

class question_22 : public Clip {
public:
    question_22();

private:
    void frame40();
};
