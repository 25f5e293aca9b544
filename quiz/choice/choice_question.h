// The quiz's fill-in-the-blank questions: one family, one code path, members built as data.
#pragma once

#include "common/button.h"
#include "common/clip.h"
#include "common/text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace choice {
struct Member;

// What the quiz pager shows beside the question of a step stands by the question's own layout:
// its letters on the baselines of the three choice rows, and its closing full stop, where it
// shows one, ending its finished sentence: `stop` is where the stop's ink begins on the right,
// and its baseline.
struct Marks {
    std::array<double, 3> rows;
    std::optional<Point> stop;
};
Marks marksOn(int step);
}  // namespace choice

class ChoiceQuestion : public Clip {
public:
    explicit ChoiceQuestion(const choice::Member& member);

    std::string className() const override;
    const choice::Member& member() const { return member_; }

    Ptr<ScriptableText> t1, t2, t3, yyy, txt, dot;
    Ptr<StateButton> q1a, q1b, q1c;
    int32_t aa = 0;

    void fl_ClickToPosition(Event& e);
    void flr_ClickToPositionb(Event& e);
    void flr_ClickToPositionc(Event& e);
    void kkk();

private:
    void frame1();
    void placeButtons(const std::array<Ptr<ScriptableText>, 3>& choices, const std::array<double, 3>& rows);

    const choice::Member& member_;
};

// The member of that class name; "" is the question of step 69, which has no class of its own.
// Null, with a trace line, for a name the family does not hold.
Ptr<Clip> makeChoiceQuestion(const std::string& className);
