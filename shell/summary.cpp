#include "shell/summary.h"

flatgreyplay_17::flatgreyplay_17() {}

Symbol1_16::Symbol1_16() : Clip(15) {}

void Symbol1_16::fl_ClickToGoToNextFrame_7(Event&) {
    stopAllSounds();
    nextFrame();
}

void Symbol1_16::fl_ClickToGoToPreviousFrame_9(Event&) {
    stopAllSounds();
    prevFrame();
}
