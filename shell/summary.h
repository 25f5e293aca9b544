// The unit summary: fifteen pages through the four lessons, stepped one page per click.
#pragma once

#include "common/button.h"
#include "common/clip.h"
#include "common/text.h"

// Face of the summary's next button: its label shows in the over and down looks only.
class flatgreyplay_17 : public StateButton {
public:
    flatgreyplay_17();
};

// Face of the summary's previous button, the mirror of the next one.
class PreviousPageFace : public StateButton {
public:
    PreviousPageFace();
};

class Symbol1_16 : public Clip {
public:
    Symbol1_16();

    Ptr<flatgreyplay_17> button_22;
    Ptr<PreviousPageFace> button_23;

    void fl_ClickToGoToNextFrame_7(Event& event);
    void fl_ClickToGoToPreviousFrame_9(Event& event);

private:
    void frame1();
    void frame2();
    void frame14();
    void standStill();
};
