// Where the quiz pager puts its texts, items and buttons, in its own pixels: the origin is the
// top-left of the questions screen's area below the intro strip, 1014 x 640.
#pragma once

#include "common/display.h"
#include "common/text.h"
#include "pager/page_faces.h"

namespace quiz::layout {

inline constexpr double kWidth = 1014, kHeight = 640;

// Instructions: reading edge (right) and top of each line.
inline constexpr double kInstructionRight = 984;
inline constexpr double kInstructionTop = 14;
inline constexpr double kInstructionPitch = 50;  // second line of the true/false instruction

// True/false steps: the statement's letters end at its reading edge, and any stored trailing
// blanks reach past it; the "2" of step 2 stands right of it; the marker stands beside the
// statement's reading end, never nearer the left edge than kMarkerMinX.
inline constexpr double kStatementRight = 940;
inline constexpr double kStatementTop = 214;
inline constexpr double kDigitRight = 984;
inline constexpr double kMarkerGap = 36;
inline constexpr double kMarkerMinX = 40;
inline constexpr Rect kCard{24, 170, 966, 160};  // drawn under the statement and its marker

// Multiple-choice steps: the question's origin, and its choice letters and closing full stops.
inline constexpr Point kQuestionOrigin{0, 0};
// The letters of the three choices, each on its choice's row, their reading edges (right) here.
inline constexpr const char* kLetters[3] = {"(أ)", "(ب)", "(ج)"};
inline const TextStyle kLetterStyle{"Simplified Arabic", 25, true, 0x005100};
inline constexpr double kLetterRight = 958;
// The steps of each closing full stop object: one object for each range. Each stands at the
// reading end of the finished sentence of the step shown.
inline constexpr int kStopSteps[6][2] = {{44, 46}, {48, 58}, {61, 62}, {64, 65}, {68, 70}, {72, 75}};

// Next (reading onwards, at the left) and previous buttons, as on the summary.
inline constexpr Point kNextButton{24, 584};
inline constexpr Point kPreviousButton{kWidth - 24 - kPageFaceSize, 584};

}  // namespace quiz::layout
