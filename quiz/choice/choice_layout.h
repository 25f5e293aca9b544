// Where a multiple-choice question lays out its texts and buttons, in its own pixels. The quiz
// pager places the question at its own origin, so these are the pager's pixels too: its letters
// and closing full stops line up with them.
#pragma once

#include "quiz/quiz_layout.h"

namespace choice::layout {

// The stem's line and the three choice rows, by baseline.
inline constexpr double kStemBaseline = 170;
inline constexpr double kRowBaseline[3] = {262, 340, 418};
// Reading edges (right): of a stem on a step without the pager's full stop, of the letters
// "(أ)", "(ب)", "(ج)", and of the choices beside them.
inline constexpr double kStemRight = 984;
inline constexpr double kLetterRight = quiz::layout::kLetterC.right;
inline constexpr double kChoiceRight = 900;
// The feedback line under the choices, its box's centre on this x.
inline constexpr double kFeedbackCentreX = kChoiceRight - 60;
inline constexpr double kFeedbackTop = 458;
// Room between a stem piece and the blank beside it.
inline constexpr double kSlotPad = 6;
// The pager's closing full stop: a box this wide, its stop at the box's right, and the room
// left between the stop and the sentence's last ink.
inline constexpr double kStopBoxWidth = 17;
inline constexpr double kStopGap = 2;

// Left edge of the pager's full-stop box on a step, or a negative value where it shows none.
double stopBoxX(int step);

}  // namespace choice::layout
