// The instructions screen: a short entrance, then its texts on the resting frame.
#pragma once

#include "common/clip.h"

class help_109 : public Clip {
public:
    help_109();

private:
    void frame40();
};
