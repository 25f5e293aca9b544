// Faces of a pager's next and previous buttons: a grey disc with an arrow, and a label beside it
// that shows while the pointer rests on the button or presses it.
#pragma once

#include "common/button.h"

// The disc's width and height; the label stands outside it.
inline constexpr double kPageFaceSize = 52;

class flatgreyplay_17 : public StateButton {
public:
    flatgreyplay_17();
};

// The mirror of the next face.
class PreviousPageFace : public StateButton {
public:
    PreviousPageFace();
};
