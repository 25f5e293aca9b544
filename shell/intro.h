// The instructions screen and the questions intro: a short entrance, then the texts on frame 40.
#pragma once

#include "common/clip.h"

class help_109 : public Clip {
public:
    help_109();
};

class question_22 : public Clip {
public:
    question_22();
};
