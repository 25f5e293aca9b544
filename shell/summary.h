// The unit summary: fifteen pages through the four lessons, stepped one page per click.
#pragma once

#include "pager/step_pager.h"

class Symbol1_16 : public StepPager {
public:
    Symbol1_16();
};
