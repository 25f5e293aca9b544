// The questions intro: a narrow strip over the quiz whose wheels roll in to the unit's label.
#pragma once

#include "common/clip.h"

class question_22 : public Clip {
public:
    question_22();

private:
    void frame40();
};
