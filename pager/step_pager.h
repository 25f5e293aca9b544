// A pager of one page per frame: every frame stops, and the next and previous buttons step one
// page with no wrap, so that next on the last page and previous on the first do nothing.
#pragma once

#include "common/button.h"
#include "common/clip.h"

class StepPager : public Clip {
public:
    // Whether a step first silences every playing sound.
    enum class Sounds { Keep, StopBeforeStep };

    StepPager(int pages, Sounds sounds);

    Ptr<StateButton> button_22;  // next
    Ptr<StateButton> button_23;  // previous

    void fl_ClickToGoToNextFrame_7(Event& event);
    void fl_ClickToGoToPreviousFrame_9(Event& event);

protected:
    // Places the next button on every page and the previous one from the second page on, with
    // their top-left corners at the given points. Called after the pages' own placements, so
    // that nothing placed on a page covers a button.
    void placeStepButtons(Point next, Point previous);

private:
    void wireNext();
    void wirePrevious();
    void standStill() { stop(); }

    Sounds sounds_;
};
