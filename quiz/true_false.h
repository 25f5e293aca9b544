// The true/false half of the quiz: the statement family and the two answer markers.
#pragma once

#include "common/button.h"
#include "common/clip.h"
#include "common/text.h"

#include <string>

// One statement: a one-frame clip that shows its sentence and does nothing else. The members are
// data named by their class names; a statement without a class reports the family's name.
class TrueFalseStatement : public Clip {
public:
    // `className` is the member's class ("q10_37") or "" for a statement without a class.
    TrueFalseStatement(std::string className, std::string text);
    std::string className() const override;

    // The sentence's text object: the named field of q1_24 and q2_28, an unnamed one elsewhere.
    TextObject& sentence() const { return *sentence_; }

private:
    std::string className_;
    Ptr<TextObject> sentence_;
};

enum class MarkerKind { wrr_25, wrrcopy_29 };

// Answer marker: frame 1 unanswered, frames 2 and 3 a verdict. btwr wears the true mark,
// bterr the false mark; the kind says which of them judges correct.
class TrueFalseMarker : public Clip {
public:
    explicit TrueFalseMarker(MarkerKind kind);
    std::string className() const override;
    MarkerKind kind() const { return kind_; }

    Ptr<StateButton> btwr;
    Ptr<StateButton> bterr;

    void mm(Event& event);
    void mmr(Event& event);

    static constexpr double kButtonSize = 64, kButtonGap = 14;
    static constexpr double kWidth = 2 * kButtonSize + kButtonGap;

private:
    void frame1();
    void standStill() { stop(); }
    void answer(const char* sound, int frame);

    MarkerKind kind_;
};

// The marker of a class name ("wrr_25", "wrrcopy_29"); null, with a trace line, for another name.
Ptr<TrueFalseMarker> makeMarker(const std::string& className);

// Pictures of the two marks, drawn in a square of the given size with its top-left at the origin.
Ptr<Shape> trueMark(double size);
Ptr<Shape> falseMark(double size);
