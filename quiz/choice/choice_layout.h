// Where a multiple-choice question lays out its texts and buttons, in its own pixels. The quiz
// pager places the question at its own origin, so these are the pager's pixels too: its letters
// and closing full stops line up with them.
#pragma once

#include "quiz/quiz_layout.h"

namespace choice::layout {

// The stem's line and the three choice rows, by baseline; a first choice that wraps pushes the
// rows below it down by its extra lines.
inline constexpr double kStemBaseline = 170;
inline constexpr double kRowBaseline[3] = {262, 340, 418};
// Reading edge (right) of a stem, and the room between each letter and its choice.
inline constexpr double kStemRight = 984;
inline constexpr double kLetterRight = quiz::layout::kLetterRight;
inline constexpr double kLetterGap = 16;
// The feedback line under the choices, its box's centre on this x.
inline constexpr double kFeedbackCentreX = 840;
inline constexpr double kFeedbackTop = 458;
// Room between two words of the sentence, and between the blank and the words beside it.
inline constexpr double kSlotPad = 6;
// Where a closing full stop begins from the left end of the sentence's last letter, as laid
// out: the glyphs' own side room keeps them apart.
inline constexpr double kStopGap = -2;

}  // namespace choice::layout
