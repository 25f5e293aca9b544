#include "quiz/quiz_pager.h"

#include "common/fonts.h"
#include "common/kit.h"
#include "quiz/choice/choice_question.h"
#include "quiz/quiz_layout.h"
#include "quiz/statements_content.h"
#include "quiz/true_false.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace quiz {

namespace {

const char* const kFalse = "wrr_25";     // bterr, the false mark, judges correct
const char* const kTrue = "wrrcopy_29";  // btwr, the true mark, judges correct

const std::array<const char*, kChoiceSteps> kChoices = {
    "qc1_68",                                                                                      // 41
    "qc2_72",   "qc3_73",   "qc4_74",   "qc5_75",   "qc6_76",   "qc7_77",   "qc8_78",  "qc9_79",   // 42-49
    "qc10_80",  "qc11_81",  "qc12_82",  "qc13_83",  "qc14_84",  "qc15_85",  "qc16_86", "qc17_87",  // 50-57
    "qc18_88",  "qc19_89",  "qc20_90",  "qc21_91",  "qc22_92",                                     // 58-62
    "qc24_93",  "qc25_94",  "qc26_95",  "qc27_96",  "qc28_97",  "qc29_98",                         // 63-68
    "",                                                                                            // 69
    "qc31_100", "qc32_101", "qc33_102", "qc33_103", "qc34_104", "qc35_105",                        // 70-75
};

}  // namespace

// The key lives with the statements; the marker only shows it.
const char* markerClassOnStep(int step) {
    for (const Statement& st : statements())
        if (st.step == step) return st.isTrue ? kTrue : kFalse;
    return "";
}

const std::array<const char*, kChoiceSteps>& choiceClasses() { return kChoices; }

}  // namespace quiz

namespace {

using namespace quiz::layout;

const TextStyle kInstruction{"Traditional Arabic", 32, true, 0x660066};
const TextStyle kDigit{"ALW Cool Hashimy.", 26, false, 0x000099};
const char* const kTrueFalseLine1 = "اضغط على علامـــة (      ) أمام العبارة الصحيحة وعلامـــة (      ) أمام";
const char* const kTrueFalseLine2 = ":العبارة الخطأ";
const char* const kChoiceLine = ": اختـــر الإجابة الصحيحة";
const char* const kMarkBlanks = "      ";

Ptr<TextObject> stopText() {
    auto t = create<TextObject>(TextKind::Paragraph, 17, 40);
    t->addParagraph(oneSpan(".", {"Simplified Arabic", 25, true, 0x000099}));
    return t;
}

// Where a mark picture stands, centred in the n-th run of blanks of the first instruction line:
// its top-left and size.
std::optional<Rect> markSpot(size_t n) {
    auto line = endingAt(TextObject::point(kTrueFalseLine1, kInstruction), kInstructionRight, kInstructionTop);
    auto rects = line->rangeRectsOf(kMarkBlanks, n);
    if (rects.empty()) {
        trace("quiz: no blanks for a mark in the instruction");
        return std::nullopt;
    }
    const Rect r = rects.front();
    const double size = std::min(r.w - 6, 34.0);
    return Rect{line->x() + r.x + (r.w - size) / 2, line->y() + r.y + (r.h - size) / 2, size, size};
}

}  // namespace

Question_23::Question_23() : StepPager(quiz::kSteps, Sounds::Keep) {
    registerFont("Font2_51");
    registerFont("Font_48");
    registerFont("Font_50");

    // Paint order: the card, the statements and questions, the pager's texts over them (a
    // question's backdrop must not hide the letters), the markers, and the buttons last, so that
    // nothing placed on a step covers a button.
    placeCard();
    placeQuestions();
    placeTexts();
    placeMarkers();
    placeStepButtons(kNextButton, kPreviousButton);
}

const choice::Marks& Question_23::marksOn(int step) {
    auto it = marks_.find(step);
    if (it == marks_.end()) it = marks_.emplace(step, choice::marksOn(step)).first;
    return it->second;
}

void Question_23::placeCard() {
    // A card under each statement and its marker.
    place<Shape>(1, quiz::kTrueFalseSteps, "", [](Shape& s) {
        s.rect(kCard.x, kCard.y, kCard.w, kCard.h, {0xFFF7F9FC, 0xFFEEF2F8, 0xFFD5DCE6, 1.5}, 16);
    });
}

void Question_23::placeTexts() {
    auto text = [this](int first, int last, std::function<Ptr<TextObject>()> make) {
        placeWith(first, last, "", typeid(TextObject), [make] { return Ptr<DisplayObject>(make()); });
    };
    const int tf = quiz::kTrueFalseSteps, mc = quiz::kFirstChoiceStep, end = quiz::kSteps;
    text(1, tf,
         [] { return endingAt(TextObject::point(kTrueFalseLine1, kInstruction), kInstructionRight, kInstructionTop); });
    text(1, tf, [] {
        return endingAt(TextObject::point(kTrueFalseLine2, kInstruction), kInstructionRight,
                        kInstructionTop + kInstructionPitch);
    });
    text(2, 2, [] {
        auto statement = TextObject::point("x", {"Simplified Arabic", 25, true, 0});
        auto digit = TextObject::point("2", kDigit);
        // Centred on the statement's line.
        return endingAt(digit, kDigitRight, kStatementTop + (statement->height() - digit->height()) / 2);
    });
    text(mc, end,
         [] { return endingAt(TextObject::point(kChoiceLine, kInstruction), kInstructionRight, kInstructionTop); });

    // The letters and the closing full stops stand where the question of the step shown puts
    // its choice rows and ends its sentence.
    struct Range {
        size_t letter;
        int first, last;
    };
    const Range letters[] = {{0, 41, 64}, {0, 65, 65}, {0, 66, 75}, {1, 41, 72}, {1, 73, 73}, {1, 74, 75}, {2, 41, 75}};
    for (const Range& r : letters)
        placeWith(r.first, r.last, "", typeid(TextObject), [r] {
            return Ptr<DisplayObject>(TextObject::point(kLetters[r.letter], kLetterStyle));
        }).animate([this, r](DisplayObject& o, int step) {
            layFrom(static_cast<TextObject&>(o), kLetterRight, marksOn(step).rows[r.letter]);
        });
    for (auto& range : kStopSteps)
        placeWith(range[0], range[1], "", typeid(TextObject), [] {
            return Ptr<DisplayObject>(stopText());
        }).animate([this](DisplayObject& o, int step) {
            if (auto at = marksOn(step).stop) layFrom(static_cast<TextObject&>(o), at->x, at->y);
        });

    // The marks to press, in the instruction's brackets: the true mark first, then the false one.
    const std::pair<size_t, Ptr<Shape> (*)(double)> marks[] = {{0, trueMark}, {1, falseMark}};
    for (auto [n, mark] : marks) {
        const std::optional<Rect> spot = markSpot(n);
        if (!spot) continue;
        placeWith(1, tf, "", typeid(Shape), [spot, mark] {
            auto pic = mark(spot->w);
            pic->setPosition(spot->x, spot->y);
            return Ptr<DisplayObject>(pic);
        });
    }
}

namespace {

// The span of a statement's letters in its own pixels. Its stored trailing blanks are left out,
// so that every sentence ends at the same edge whatever blanks it carries.
std::pair<double, double> statementInk(TextObject& t) {
    const std::string& s = t.text();
    const size_t end = s.find_last_not_of(' ') + 1;
    double left = t.width(), right = 0;
    for (const Rect& r : t.rangeRects(0, end)) left = std::min(left, r.x), right = std::max(right, r.x + r.w);
    if (right <= 0) return {0, t.width()};
    return {std::max(0.0, left), right};
}

// Where a statement's box stands on x: its letters end at kStatementRight.
double statementX(TextObject& t) { return kStatementRight - statementInk(t).second; }

// Where the statement of a step begins on the left, in the pager's pixels.
double statementLineStart(const quiz::Statement& st) {
    auto probe = create<TrueFalseStatement>(st.className, st.text);
    TextObject& t = probe->sentence();
    return statementX(t) + statementInk(t).first;
}

}  // namespace

void Question_23::placeQuestions() {
    for (const quiz::Statement& st : quiz::statements()) {
        if (st.step < 1 || st.step > quiz::kTrueFalseSteps) continue;
        placeWith(st.step, st.step, "", typeid(TrueFalseStatement), [&st] {
            auto s = create<TrueFalseStatement>(st.className, st.text);
            s->setPosition(statementX(s->sentence()), kStatementTop);
            return Ptr<DisplayObject>(s);
        });
    }
    const auto& choices = quiz::choiceClasses();
    for (int i = 0; i < quiz::kChoiceSteps; ++i) {
        const int step = quiz::kFirstChoiceStep + i;
        const std::string cls = choices[size_t(i)];
        placeWith(step, step, "", typeid(Clip), [cls]() -> Ptr<DisplayObject> {
            auto q = makeChoiceQuestion(cls);
            if (q) q->setPosition(kQuestionOrigin.x, kQuestionOrigin.y);
            return q;
        });
    }
}

void Question_23::placeMarkers() {
    for (const quiz::Statement& st : quiz::statements()) {
        if (st.step < 1 || st.step > quiz::kTrueFalseSteps) continue;
        const std::string marker = quiz::markerClassOnStep(st.step);
        // Beside the statement's reading end, centred on its line.
        placeWith(st.step, st.step, "", typeid(TrueFalseMarker), [&st, marker]() -> Ptr<DisplayObject> {
            auto m = makeMarker(marker);
            if (!m) return nullptr;
            const double lineH = TextObject::point("x", {"Simplified Arabic", 25, true, 0})->height();
            const double x = std::max(kMarkerMinX, statementLineStart(st) - kMarkerGap - TrueFalseMarker::kWidth);
            m->setPosition(x, kStatementTop + (lineH - TrueFalseMarker::kButtonSize) / 2);
            return m;
        });
    }
}
