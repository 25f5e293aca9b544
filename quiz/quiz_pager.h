// The unit's quiz: seventy-five steps, true/false statements with their markers on steps 1 to 40
// and multiple-choice questions on steps 41 to 75, stepped one step per click.
#pragma once

#include "pager/step_pager.h"
#include "quiz/choice/choice_question.h"

#include <array>
#include <map>
#include <string>

namespace quiz {

inline constexpr int kSteps = 75;
inline constexpr int kTrueFalseSteps = 40;
inline constexpr int kFirstChoiceStep = kTrueFalseSteps + 1;
inline constexpr int kChoiceSteps = kSteps - kTrueFalseSteps;

// The marker class beside the statement of a true/false step (1 to 40), as the statement's key
// gives it.
const char* markerClassOnStep(int step);
// The question class of each multiple-choice step, step 41 first; "" is step 69's question.
const std::array<const char*, kChoiceSteps>& choiceClasses();

}  // namespace quiz

class Question_23 : public StepPager {
public:
    Question_23();

private:
    // Where the pager's letters and full stop stand beside the question of a step.
    const choice::Marks& marksOn(int step);
    void placeCard();
    void placeQuestions();
    void placeTexts();
    void placeMarkers();

    std::map<int, choice::Marks> marks_;
};
