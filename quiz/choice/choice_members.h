// What each multiple-choice question holds of its own: texts as typed, fonts, blank and styles.
#pragma once

#include "common/text.h"

#include <array>
#include <string>
#include <vector>

namespace choice {

// A run of a text in one face; size and colour come from the text's role.
enum class Face { Naskh, Digits, DigitsBlank };
struct Run {
    std::string text;
    Face face = Face::Naskh;
};
using Runs = std::vector<Run>;

// Shorthands for the tables.
inline Run bold(std::string t) { return {std::move(t), Face::Naskh}; }
inline Run digits(std::string t) { return {std::move(t), Face::Digits}; }

// A closing full stop that a question carries itself, in the style of one of its texts.
enum class Piece { Stem, StopInStemStyle, StopInAnswerStyle, StopInBlankStyle };

struct StemPiece {
    Runs runs;
    Piece kind = Piece::Stem;
};

struct Member {
    std::string className;  // "" for the question of step 69
    int step = 0;
    std::vector<std::string> fonts;  // registered in this order
    // Stem pieces in reading order. The blank lies over the run of blanks of piece `gapPiece`
    // or, when that is -1, after the first `blankAfter` pieces.
    std::vector<StemPiece> stem;
    int gapPiece = -1;
    int blankAfter = 1;
    // The dotted blank: its full stops and its box; a Point blank is sized to its full stops.
    int dots = 19;
    TextKind dotKind = TextKind::Paragraph;
    double dotWidth = 200, dotHeight = 31;
    // choices[0] stands under q1a: the right one. firstNamed false leaves it without a name.
    std::array<Runs, 3> choices;
    bool firstNamed = true;
    // The row (0 to 2, beside "(أ)", "(ب)" or "(ج)") of the right choice; the other two take the
    // other rows in their order.
    int rightRow = 0;
    Runs answer;  // as stored in yyy
    uint32_t answerColour = 0x990000;
    // Boxes of a right choice and answer that wrap; 0 keeps them single-line Point texts.
    double wrapChoiceWidth = 0, wrapAnswerWidth = 0, wrapHeight = 0;
    // Whether the quiz pager shows its own closing full stop on this member's step.
    bool pagerStop = false;
};

// All 35, in step order (steps 41 to 75).
const std::vector<Member>& members();
// The member of a class name ("" for step 69), or null.
const Member* memberOf(const std::string& className);

std::string plainText(const Runs& runs);

// The row of each choice, choices[0] first.
std::array<size_t, 3> rowsOf(const Member& m);

}  // namespace choice
