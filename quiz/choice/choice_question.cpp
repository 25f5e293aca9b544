#include "quiz/choice/choice_question.h"

#include "common/fonts.h"
#include "quiz/choice/choice_layout.h"
#include "quiz/choice/choice_members.h"

#include <algorithm>
#include <functional>

using namespace choice;
namespace L = choice::layout;

namespace {

constexpr double kTakenAway = -800;
constexpr double kDimmed = 0.5;
// Wide enough to hit with a finger, however short the choices.
constexpr double kMinButtonWidth = 260;
const char* const kPraise = "أحسنت";
const char* const kTryAgain = "حاول مرة اخرى";

constexpr uint32_t kStemBlue = 0x000099;
constexpr uint32_t kChoiceGreen = 0x005100;
constexpr uint32_t kFeedbackRed = 0x990000;
constexpr double kStemLine = 1.37272727;
constexpr double kBlankLine = 1.198;
constexpr double kChoiceLine = 1.096;

Span spanOf(const Run& r, uint32_t colour) {
    switch (r.face) {
        case Face::Digits: return {r.text, "ALW Cool Hashimy.", 25, false, colour};
        case Face::DigitsBlank: return {r.text, "ALW Cool Hijaz. ", 25, false, colour};
        case Face::Naskh: break;
    }
    return {r.text, "Simplified Arabic", 25, true, colour};
}

TextParagraph paragraphOf(const Runs& runs, uint32_t colour, double lineHeight, Align align = Align::End) {
    TextParagraph p;
    p.align = align;
    p.lineHeight = lineHeight;
    for (auto& r : runs) p.spans.push_back(spanOf(r, colour));
    return p;
}

template <class T>
Ptr<T> textOf(TextKind kind, double w, double h, TextParagraph p) {
    auto t = create<T>(kind, w, h);
    t->addParagraph(std::move(p));
    return t;
}

Ptr<TextObject> stemPiece(const StemPiece& piece) {
    switch (piece.kind) {
        case Piece::StopInAnswerStyle:
            return textOf<TextObject>(TextKind::Paragraph, 26, 45.55, paragraphOf(piece.runs, kFeedbackRed, kChoiceLine));
        case Piece::StopInBlankStyle: {
            TextParagraph p;
            p.align = Align::End;
            p.lineHeight = kBlankLine;
            p.spans.push_back({plainText(piece.runs), "Arial", 25, true, kStemBlue});
            return textOf<TextObject>(TextKind::Paragraph, 20, 31.95, std::move(p));
        }
        case Piece::StopInStemStyle:
        case Piece::Stem: break;
    }
    return textOf<TextObject>(TextKind::Point, 0, 0, paragraphOf(piece.runs, kStemBlue, kStemLine));
}

// Horizontal extent of the ink of a text that sits with its box's right edge at 0: a paragraph
// text aligned to the end keeps its ink at the box's right, a point text fills its width.
double inkWidth(TextObject& t) {
    return t.kind() == TextKind::Paragraph ? t.metrics().inkWidth : t.width();
}

// The first run of two or more blanks in a text: its byte range.
std::pair<size_t, size_t> blankRun(const std::string& s) {
    size_t from = s.find("  ");
    if (from == std::string::npos) return {0, 0};
    size_t to = s.find_first_not_of(' ', from);
    return {from, to == std::string::npos ? s.size() : to};
}

// A button face over one choice row: a faint outline at rest, a tint under the pointer; the
// texts beneath show through every look.
void dressChoiceButton(StateButton& b, double w, double h) {
    auto face = [w, h](ShapeStyle st) {
        auto s = create<Shape>();
        s->rect(0, 0, w, h, st, 12);
        return s;
    };
    b.addToLooks(face({0, 0, 0x3C4A6FB5, 1.5}), LookUp);
    b.addToLooks(face({0x1F4A6FB5, 0, 0xC04A6FB5, 2}), LookOver);
    b.addToLooks(face({0x384A6FB5, 0, 0xFF4A6FB5, 2}), LookDown);
    auto hit = create<Shape>();
    hit->rect(0, 0, w, h, {0xFF000000});
    b.addToLooks(hit, LookHit);
}

}  // namespace

namespace choice::layout {

double stopBoxX(int step) {
    namespace Q = quiz::layout;
    for (size_t i = 0; i < 6; ++i)
        if (step >= Q::kStopSteps[i][0] && step <= Q::kStopSteps[i][1]) return Q::kStops[i].x;
    return -1;
}

}  // namespace choice::layout

ChoiceQuestion::ChoiceQuestion(const Member& member) : member_(member) {
    for (auto& f : member_.fonts) registerFont(f);
    build();
    bindChild("t1", t1);
    bindChild("t2", t2);
    bindChild("t3", t3);
    bindChild("yyy", yyy);
    bindChild("txt", txt);
    bindChild("dot", dot);
    bindChild("q1a", q1a);
    bindChild("q1b", q1b);
    bindChild("q1c", q1c);
    addFrameScript(1, &ChoiceQuestion::frame1);
}

std::string ChoiceQuestion::className() const {
    return member_.className.empty() ? "ChoiceQuestion" : member_.className;
}

void ChoiceQuestion::build() {
    const Member& m = member_;
    // Every text is built once here and handed to its placement: the clip has one frame.
    auto put = [this](const std::string& name, Ptr<DisplayObject> obj) {
        placeWith(1, 1, name, typeid(*obj), [obj] { return obj; });
    };

    // The dotted blank and the answer first: the blank's room is what they need.
    TextParagraph dots;
    dots.align = Align::End;
    dots.lineHeight = kBlankLine;
    dots.spans.push_back({std::string(static_cast<size_t>(std::max(0, m.dots)), '.'), "Arial", 25, true, kStemBlue});
    auto dotText = m.dotKind == TextKind::Point ? textOf<ScriptableText>(TextKind::Point, 0, 0, dots)
                                                : textOf<ScriptableText>(TextKind::Paragraph, m.dotWidth, m.dotHeight, dots);
    auto answer = m.wrapAnswerWidth > 0
                      ? textOf<ScriptableText>(TextKind::Paragraph, m.wrapAnswerWidth, m.wrapHeight,
                                               paragraphOf(m.answer, m.answerColour, kChoiceLine))
                      : textOf<ScriptableText>(TextKind::Point, 0, 0, paragraphOf(m.answer, m.answerColour, kChoiceLine));
    const double answerInk = inkWidth(*answer);
    const double room = std::max(inkWidth(*dotText), answerInk);

    std::vector<Ptr<TextObject>> pieces;
    for (auto& p : m.stem) pieces.push_back(stemPiece(p));
    if (m.gapPiece >= 0 && m.gapPiece < int(pieces.size())) pieces[size_t(m.gapPiece)]->setBlankRunWidth(room + 3 * L::kSlotPad);

    // The sentence, laid from its reading start (right) to its end.
    double width = 0;
    for (auto& p : pieces) width += inkWidth(*p);
    if (m.gapPiece < 0) width += room + L::kSlotPad * (m.blankAfter < int(pieces.size()) ? 2 : 1);
    const double stop = L::stopBoxX(m.step);
    const double right = m.pagerStop && stop >= 0 ? stop + L::kStopBoxWidth + L::kStopGap + width : L::kStemRight;

    auto onBaseline = [](TextObject& t, double x, double baseline) { t.at(x, baseline - t.metrics().baseline); };
    // The blank's right edge; its texts stand aligned to it.
    double blankRight = 0, gapMiddle = -1;
    double cursor = right;
    for (size_t i = 0; i <= pieces.size(); ++i) {
        if (m.gapPiece < 0 && int(i) == m.blankAfter) {
            cursor -= L::kSlotPad;
            blankRight = cursor;
            cursor -= room + (i < pieces.size() ? L::kSlotPad : 0);
        }
        if (i == pieces.size()) break;
        TextObject& p = *pieces[i];
        const double w = p.kind() == TextKind::Paragraph ? p.boxWidth() : p.width();
        // A paragraph full stop keeps its ink at its box's right, next to what precedes it.
        onBaseline(p, cursor - w, L::kStemBaseline);
        cursor -= inkWidth(p);
        if (int(i) == m.gapPiece) {
            auto [from, to] = blankRun(p.text());
            auto rects = p.rangeRects(from, to);
            // Inside a piece the blank and the answer share the gap's middle.
            if (!rects.empty()) gapMiddle = p.x() + rects.front().x + rects.front().w / 2;
        }
    }
    // Between two pieces of the sentence the blank's texts stand in its middle too.
    if (m.gapPiece < 0 && m.blankAfter < int(pieces.size()) && m.stem[size_t(m.blankAfter)].kind == Piece::Stem)
        gapMiddle = blankRight - room / 2;
    const double dotBoxWidth = dotText->kind() == TextKind::Paragraph ? m.dotWidth : dotText->width();
    const double answerBoxWidth = m.wrapAnswerWidth > 0 ? m.wrapAnswerWidth : answer->width();
    const double dotRight = gapMiddle >= 0 ? gapMiddle + inkWidth(*dotText) / 2 : blankRight;
    const double answerRight = gapMiddle >= 0 ? gapMiddle + answerInk / 2 : blankRight;
    onBaseline(*dotText, dotRight - dotBoxWidth, L::kStemBaseline);
    onBaseline(*answer, answerRight - answerBoxWidth, L::kStemBaseline);
    answer->setAlpha(0);

    // The choices, right-aligned beside the pager's letters.
    std::array<Ptr<ScriptableText>, 3> choices;
    double widest = 0;
    for (size_t i = 0; i < 3; ++i) {
        const bool wraps = i == 0 && m.wrapChoiceWidth > 0;
        auto c = wraps ? textOf<ScriptableText>(TextKind::Paragraph, m.wrapChoiceWidth, m.wrapHeight,
                                                paragraphOf(m.choices[i], kChoiceGreen, kChoiceLine))
                       : textOf<ScriptableText>(TextKind::Point, 0, 0, paragraphOf(m.choices[i], kChoiceGreen, kChoiceLine));
        const double w = wraps ? m.wrapChoiceWidth : c->width();
        onBaseline(*c, L::kChoiceRight - w, L::kRowBaseline[i]);
        widest = std::max(widest, w);
        choices[i] = c;
    }

    TextParagraph fb;
    fb.align = Align::Centre;
    fb.lineHeight = kStemLine;
    fb.spans.push_back({"", "Simplified Arabic", 22, true, kFeedbackRed});
    auto feedback = textOf<ScriptableText>(TextKind::Paragraph, 144, 42, fb);
    feedback->at(L::kFeedbackCentreX - 72, L::kFeedbackTop);

    for (auto& p : pieces) put("", p);
    put("dot", dotText);
    put("yyy", answer);
    put(m.firstNamed ? "t1" : "", choices[0]);
    put("t2", choices[1]);
    put("t3", choices[2]);
    put("txt", feedback);

    // One button over each choice and its letter, all three as wide as the widest choice.
    const double buttonRight = L::kLetterRight + 12;
    const double left = std::min(L::kChoiceRight - widest - 16, buttonRight - kMinButtonWidth);
    const char* names[3] = {"q1a", "q1b", "q1c"};
    for (size_t i = 0; i < 3; ++i) {
        // A wrapping choice may run below its box.
        TextObject& c = *choices[i];
        const double lines = std::max(1, c.metrics().lines) * 25 * kChoiceLine;
        const double top = L::kRowBaseline[i] - 36;
        const double bottom = std::max(L::kRowBaseline[i] + 16, c.y() + std::max(c.height(), lines) + 6);
        const double w = buttonRight - left, h = bottom - top;
        place<StateButton>(1, 1, names[i], [left, top, w, h](StateButton& b) {
            dressChoiceButton(b, w, h);
            b.setPosition(left, top);
        });
    }
}

void ChoiceQuestion::frame1() {
    aa = 0;
    stop();
    if (q1a) q1a->addEventListener(EventType::Click, this, &ChoiceQuestion::fl_ClickToPosition);
    if (q1b) q1b->addEventListener(EventType::Click, this, &ChoiceQuestion::flr_ClickToPositionb);
    if (q1c) q1c->addEventListener(EventType::Click, this, &ChoiceQuestion::flr_ClickToPositionc);
}

void ChoiceQuestion::fl_ClickToPosition(Event&) {
    if (aa != 0) return;
    trace(std::to_string(aa));
    for (DisplayObject* o : {static_cast<DisplayObject*>(q1a.get()), static_cast<DisplayObject*>(q1b.get()),
                             static_cast<DisplayObject*>(q1c.get()), static_cast<DisplayObject*>(dot.get())})
        if (o) {
            o->setX(kTakenAway);
            o->setY(kTakenAway);
        }
    aa = 2;
    if (yyy) yyy->setAlpha(1);
    if (txt) txt->setText(kPraise);
    if (t2) t2->setAlpha(kDimmed);
    if (t3) t3->setAlpha(kDimmed);
    playSound("true1");
}

void ChoiceQuestion::flr_ClickToPositionb(Event& e) {
    playSound("wrong");
    if (t2) t2->setAlpha(kDimmed);
    kkk();
    if (txt) txt->setText(kTryAgain);
    if (e.currentTarget) e.currentTarget->setX(kTakenAway);
}

void ChoiceQuestion::flr_ClickToPositionc(Event& e) {
    playSound("wrong");
    if (e.currentTarget) e.currentTarget->setX(kTakenAway);
    if (t3) t3->setAlpha(kDimmed);
    kkk();
    if (txt) txt->setText(kTryAgain);
}

void ChoiceQuestion::kkk() {
    if (!t2 || !t3 || t3->alpha() != kDimmed || t2->alpha() != kDimmed) return;
    if (yyy) yyy->setAlpha(1);
    for (DisplayObject* o : {static_cast<DisplayObject*>(q1a.get()), static_cast<DisplayObject*>(dot.get())})
        if (o) {
            o->setX(kTakenAway);
            o->setY(kTakenAway);
        }
}

Ptr<Clip> makeChoiceQuestion(const std::string& className) {
    const Member* m = memberOf(className);
    if (!m) {
        trace("choice: no question of class \"" + className + "\"");
        return nullptr;
    }
    return create<ChoiceQuestion>(*m);
}
