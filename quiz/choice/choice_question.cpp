#include "quiz/choice/choice_question.h"

#include "common/fonts.h"
#include "common/kit.h"
#include "quiz/choice/choice_layout.h"
#include "quiz/choice/choice_members.h"

#include <algorithm>
#include <cmath>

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
            return textOf<TextObject>(TextKind::Paragraph, 26, 45.55,
                                      paragraphOf(piece.runs, kFeedbackRed, kChoiceLine));
        case Piece::StopInBlankStyle: {
            TextParagraph p = oneSpan(plainText(piece.runs), {"Arial", 25, true, kStemBlue});
            p.lineHeight = kBlankLine;
            return textOf<TextObject>(TextKind::Paragraph, 20, 31.95, std::move(p));
        }
        case Piece::StopInStemStyle:
        case Piece::Stem: break;
    }
    return textOf<TextObject>(TextKind::Point, 0, 0, paragraphOf(piece.runs, kStemBlue, kStemLine));
}

// How wide what a text shows is, its end blanks left out: the widest of its lines.
double shownWidth(TextObject& t) {
    double w = 0;
    for (auto& line : shownLines(t)) w = std::max(w, line.w);
    return w;
}

// A word gap of the stem's face, kept on either side of an answer set into the sentence; the
// dotted blank needs less, its dots being light.
double wordGap() {
    static const double w = TextObject::point(" ", {"Simplified Arabic", 25, true, 0})->width();
    return w;
}
constexpr double kDotsClear = 4;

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
    b.addToLooks(hitArea(0, 0, w, h), LookHit);
}

// Every text of a question, built once: the clip has one frame.
struct Texts {
    std::vector<Ptr<TextObject>> pieces;
    Ptr<ScriptableText> dots, answer, feedback;
    std::array<Ptr<ScriptableText>, 3> choices;
};

Ptr<ScriptableText> blankOf(const Member& m) {
    TextParagraph p =
        oneSpan(std::string(static_cast<size_t>(std::max(0, m.dots)), '.'), {"Arial", 25, true, kStemBlue});
    p.lineHeight = kBlankLine;
    return m.dotKind == TextKind::Point ? textOf<ScriptableText>(TextKind::Point, 0, 0, p)
                                        : textOf<ScriptableText>(TextKind::Paragraph, m.dotWidth, m.dotHeight, p);
}

// A text of the answer's or a choice's form: a box of that width when it wraps, else one line.
Ptr<ScriptableText> lineOrBox(const Runs& runs, uint32_t colour, double wrapWidth, double height) {
    return wrapWidth > 0
               ? textOf<ScriptableText>(TextKind::Paragraph, wrapWidth, height, paragraphOf(runs, colour, kChoiceLine))
               : textOf<ScriptableText>(TextKind::Point, 0, 0, paragraphOf(runs, colour, kChoiceLine));
}

Texts makeTexts(const Member& m) {
    Texts t;
    t.dots = blankOf(m);
    t.answer = lineOrBox(m.answer, m.answerColour, m.wrapAnswerWidth, m.wrapHeight);
    for (auto& p : m.stem) t.pieces.push_back(stemPiece(p));
    for (size_t i = 0; i < 3; ++i)
        t.choices[i] = lineOrBox(m.choices[i], kChoiceGreen, i == 0 ? m.wrapChoiceWidth : 0, m.wrapHeight);
    TextParagraph fb = oneSpan("", {"Simplified Arabic", 22, true, kFeedbackRed}, Align::Centre);
    fb.lineHeight = kStemLine;
    t.feedback = textOf<ScriptableText>(TextKind::Paragraph, 144, 42, fb);
    return t;
}

// Where a dotted blank that runs on under the closing full stop begins, near x: a dot
// of it stands right under the stop, which ends at stopEnd, so that the stop does not show as
// one more dot out of step.
double dotsStartUnder(TextObject& dots, int count, double x, double stopEnd) {
    const auto lines = shownLines(dots);
    if (count < 1 || lines.empty() || stopEnd - x >= 0) return x;
    const double pitch = lines.front().w / count;
    const double stopMiddle = stopEnd - TextObject::point(".", {"Simplified Arabic", 25, true, 0})->width() / 2;
    if (stopMiddle < x - lines.front().w) return x;  // the dots end before the stop
    const double dotsPast = std::round((x - stopMiddle) / pitch - 0.5);
    return stopMiddle + (dotsPast + 0.5) * pitch;
}

// Lays the sentence from its reading start (right) on the stem's line, by what each piece
// shows: the blank after the pieces before it or inside a piece's run of blanks, the dotted
// blank and the answer beginning where the blank begins. At the sentence's end the answer, once
// shown, is followed by the closing full stop; a longer dotted blank runs on under the stop.
// Returns where the finished sentence ends and on which baseline.
Point laySentence(const Member& m, Texts& t) {
    const double dotInk = shownWidth(*t.dots), answerInk = shownWidth(*t.answer);
    // The blank's room between the words beside it, as the wider of its two texts needs.
    const double slot = std::max(dotInk + 2 * kDotsClear, answerInk + 2 * wordGap());
    const int count = static_cast<int>(t.pieces.size());
    if (m.gapPiece >= 0 && m.gapPiece < count) t.pieces[size_t(m.gapPiece)]->setBlankRunWidth(slot);

    auto centreIn = [&](double middle) {
        layFrom(*t.dots, middle + dotInk / 2, L::kStemBaseline);
        layFrom(*t.answer, middle + answerInk / 2, L::kStemBaseline);
    };
    Point end{L::kStemRight, L::kStemBaseline};
    double cursor = L::kStemRight;
    for (int i = 0; i <= count; ++i) {
        if (m.gapPiece < 0 && i == m.blankAfter) {
            if (i < count && m.stem[size_t(i)].kind == Piece::Stem) {
                // Between two parts of the sentence the blank's texts share its middle.
                const double from = cursor + L::kSlotPad;
                centreIn(from - slot / 2);
                cursor = from - slot;
            } else {
                const double answerEnd = layFrom(*t.answer, cursor, L::kStemBaseline);
                const auto lines = shownLines(*t.answer);
                const double lastLine = lines.size() > 1 ? lines.back().y - lines.front().y : 0;
                end = {answerEnd - L::kStopGap, L::kStemBaseline + lastLine};
                layFrom(*t.dots, dotsStartUnder(*t.dots, m.dots, cursor, end.x), L::kStemBaseline);
                cursor = end.x;
            }
        }
        if (i == count) break;
        TextObject& p = *t.pieces[size_t(i)];
        // A full stop of the question's own closes up to what precedes it.
        cursor = layFrom(p, m.stem[size_t(i)].kind == Piece::Stem ? cursor : end.x, end.y);
        end.x = cursor - L::kStopGap;
        cursor -= L::kSlotPad;
        if (i == m.gapPiece) {
            auto [from, to] = blankRun(p.text());
            auto rects = p.rangeRects(from, to);
            if (!rects.empty()) centreIn(p.x() + rects.front().x + rects.front().w / 2);
        }
    }
    return end;
}

// The choices on their rows beside the pager's letters, each a letter's gap from its own
// letter; a choice that wraps pushes the rows below it, and the feedback, down. Returns the
// rows' baselines, from the top.
std::array<double, 3> layChoices(const Member& m, Texts& t) {
    const std::array<size_t, 3> rowOf = rowsOf(m);
    std::array<ScriptableText*, 3> onRow{};
    for (size_t i = 0; i < 3; ++i) onRow[rowOf[i]] = t.choices[i].get();
    std::array<double, 3> rows{};
    double pushed = 0;
    for (size_t r = 0; r < 3; ++r) {
        rows[r] = L::kRowBaseline[r] + pushed;
        auto letter = TextObject::point(quiz::layout::kLetters[r], quiz::layout::kLetterStyle);
        const double letterEnd = layFrom(*letter, L::kLetterRight, rows[r]);
        layFrom(*onRow[r], letterEnd - L::kLetterGap, rows[r]);
        pushed += std::max(0, onRow[r]->metrics().lines - 1) * 25 * kChoiceLine;
    }
    t.feedback->at(L::kFeedbackCentreX - 72, L::kFeedbackTop + pushed);
    return rows;
}

}  // namespace

namespace choice {

Marks marksOn(int step) {
    Marks out{{L::kRowBaseline[0], L::kRowBaseline[1], L::kRowBaseline[2]}, std::nullopt};
    const Member* m = nullptr;
    for (auto& candidate : members())
        if (candidate.step == step) m = &candidate;
    if (!m) return out;
    Texts t = makeTexts(*m);
    const Point end = laySentence(*m, t);
    out.rows = layChoices(*m, t);
    if (m->pagerStop) out.stop = end;
    return out;
}

}  // namespace choice

ChoiceQuestion::ChoiceQuestion(const Member& member) : member_(member) {
    for (auto& f : member_.fonts) registerFont(f);
    Texts t = makeTexts(member_);
    laySentence(member_, t);
    const auto rows = layChoices(member_, t);
    t.answer->setAlpha(0);

    // Every text is handed to its placement as built: the clip has one frame.
    auto put = [this](const std::string& name, Ptr<DisplayObject> obj) {
        placeWith(1, 1, name, typeid(*obj), [obj] { return obj; });
    };
    for (auto& p : t.pieces) put("", p);
    put("dot", t.dots);
    put("yyy", t.answer);
    put(member_.firstNamed ? "t1" : "", t.choices[0]);
    put("t2", t.choices[1]);
    put("t3", t.choices[2]);
    put("txt", t.feedback);
    placeButtons(t.choices, rows);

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

// One button over each choice and its letter, on the choice's row, all three as wide as the
// widest choice needs.
void ChoiceQuestion::placeButtons(const std::array<Ptr<ScriptableText>, 3>& choices,
                                  const std::array<double, 3>& rows) {
    const std::array<size_t, 3> rowOf = rowsOf(member_);
    const double right = L::kLetterRight + 12;
    double left = right - kMinButtonWidth;
    for (auto& c : choices) left = std::min(left, c->x() - 16);
    const char* names[3] = {"q1a", "q1b", "q1c"};
    for (size_t i = 0; i < 3; ++i) {
        // A wrapping choice may run below its box.
        TextObject& c = *choices[i];
        const double lines = std::max(1, c.metrics().lines) * 25 * kChoiceLine;
        const double baseline = rows[rowOf[i]];
        const double top = baseline - 36;
        const double bottom = std::max(baseline + 16, c.y() + std::max(c.height(), lines) + 6);
        const double w = right - left, h = bottom - top;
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
