/*
 * Builds the two clips of a true/false step: a one-frame sentence whose text object depends on its
 * class name, and a three-frame marker with two mark buttons and a verdict text. The marker waits
 * on frame 1, where its script connects the clicks; a click runs through mm or mmr to answer(),
 * which plays a sound and jumps to a verdict frame. The marker kind decides both the verdict text
 * of a frame and the sound of a button, so the constructor and the two handlers have to agree.
 */
#include "quiz/true_false.h"

#include "common/fonts.h"
#include "common/kit.h"

namespace {

constexpr uint32_t kStatementBlue = 0x000099;
constexpr uint32_t kFeedbackPurple = 0x660066;
const char* const kRight = "أحسنت";
const char* const kWrong = "لم توفق";

// How a member differs from the family form.
struct Form {
    const char* className;
    const char* field;  // named scriptable field, or null
    Align align;
    TextKind kind;
    // Read only with the Paragraph row's real size; the Point rows carry 0.
    double boxW, boxH;
    bool emptyScript;  // frame 1 carries a script that does nothing
};
// Only the members that depart from kFamilyForm are listed.
const Form kForms[] = {
    {"q1_24", "textField_18", Align::Centre, TextKind::Point, 0, 0, true},
    {"q2_28", "textField_17", Align::End, TextKind::Point, 0, 0, true},
    {"q38_65", nullptr, Align::End, TextKind::Paragraph, 570.5, 47, false},
};
const Form kFamilyForm{"", nullptr, Align::End, TextKind::Point, 0, 0, false};

// An empty or unlisted name is no error: it gets the family form. The reference is to a
// namespace-scope constant, so it stays valid.
const Form& formOf(const std::string& className) {
    for (const Form& f : kForms)
        if (className == f.className) return f;
    return kFamilyForm;
}

}  // namespace

TrueFalseStatement::TrueFalseStatement(std::string className, std::string text)
    : Clip(1), className_(std::move(className)) {
    // Uses the member, because the parameter of the same meaning was already moved from in the
    // initialiser list.
    const Form& form = formOf(className_);
    if (form.emptyScript) addFrameScript(1, [] {});
    registerFont("Font_48");
    Ptr<TextObject> t;
    if (form.field) {
        t = create<ScriptableText>(form.kind, form.boxW, form.boxH);
        t->setName(form.field);
    } else {
        t = create<TextObject>(form.kind, form.boxW, form.boxH);
    }
    t->addParagraph(oneSpan(text, {"Simplified Arabic", 25, true, kStatementBlue}, form.align));
    sentence_ = t;
    // The timeline hands out the same object that sentence_ holds, so measuring through sentence()
    // measures the text that is shown.
    placeWith(1, 1, form.field ? form.field : "",
              form.field ? std::type_index(typeid(ScriptableText)) : std::type_index(typeid(TextObject)),
              [t] { return t; });
}

std::string TrueFalseStatement::className() const { return className_.empty() ? "TrueFalseStatement" : className_; }

// Coordinates are written for a 64-pixel square and scaled by k, stroke widths included: size 32
// gives k = 0.5, so the radius 29 becomes 14.5 and the tick's stroke 3.5.
Ptr<Shape> trueMark(double size) {
    auto s = create<Shape>();
    const double k = size / 64;
    s->ellipse(32 * k, 32 * k, 29 * k, 29 * k, {0xFFE8F6E9, 0xFFCDEBD0, 0xFF2E8B3A, 2.5 * k});
    s->polyline({{18 * k, 33 * k}, {28 * k, 44 * k}, {47 * k, 21 * k}}, {0, 0, 0xFF1E7B2C, 7 * k});
    return s;
}

Ptr<Shape> falseMark(double size) {
    auto s = create<Shape>();
    const double k = size / 64;
    s->ellipse(32 * k, 32 * k, 29 * k, 29 * k, {0xFFFBEAEA, 0xFFF3D2D2, 0xFFB3261E, 2.5 * k});
    s->polyline({{21 * k, 21 * k}, {43 * k, 43 * k}}, {0, 0, 0xFFB3261E, 7 * k});
    s->polyline({{43 * k, 21 * k}, {21 * k, 43 * k}}, {0, 0, 0xFFB3261E, 7 * k});
    return s;
}

namespace {

// A mark as a button: the mark at rest, a ring around it under the pointer, a little lower pressed.
Ptr<StateButton> markButton(Ptr<Shape> (*mark)(double)) {
    auto b = create<StateButton>();
    const double size = TrueFalseMarker::kButtonSize;
    b->addToLooks(mark(size), LookUp);
    auto ring = create<Shape>();
    ring->ellipse(size / 2, size / 2, size / 2, size / 2, {0, 0, 0xFF4A6FB5, 3});
    auto over = mark(size);
    b->addToLooks(over, LookOver);
    b->addToLooks(ring, LookOver | LookDown);
    auto down = mark(size);
    down->setPosition(0, 2);
    b->addToLooks(down, LookDown);
    b->addToLooks(hitArea(0, 0, size, size), LookHit);
    return b;
}

}  // namespace

TrueFalseMarker::TrueFalseMarker(MarkerKind kind) : Clip(3), kind_(kind) {
    addFrameScript(1, &TrueFalseMarker::frame1);
    addFrameScript(2, &TrueFalseMarker::standStill);
    addFrameScript(3, &TrueFalseMarker::standStill);
    registerFont("Font_50");

    const bool rightOnTwo = kind_ == MarkerKind::wrr_25;
    // The feedback sits under the two buttons, centred on them.
    for (int frame : {2, 3}) {
        // For wrr_25 frame 2 is the right verdict and frame 3 the wrong one; for wrrcopy_29 it is
        // the reverse.
        const bool right = (frame == 2) == rightOnTwo;
        // Only the wrong verdict of wrrcopy_29, on its frame 2, has the taller box.
        const double boxH = kind_ == MarkerKind::wrrcopy_29 && !right ? 43 : 39.25;
        auto t = create<TextObject>(TextKind::Paragraph, 71, boxH);
        t->addParagraph(oneSpan(right ? kRight : kWrong, {"Traditional Arabic", 28, true, kFeedbackPurple}));
        // kWidth is 2 * 64 + 14 = 142, so the 71-pixel box starts at x 35.5 and y 70.
        t->at((kWidth - 71) / 2, kButtonSize + 6);
        placeWith(frame, frame, "", typeid(TextObject), [t] { return t; });
    }
    // Reading from the right: the true mark first. Both stay on the verdict frames, so a pupil may
    // answer again.
    placeWith(1, 3, "bterr", typeid(StateButton), [] { return Ptr<DisplayObject>(markButton(falseMark)); });
    placeWith(1, 3, "btwr", typeid(StateButton), [] {
        auto b = markButton(trueMark);
        // Puts the true mark at x 78, to the right of the false one.
        b->setPosition(kButtonSize + kButtonGap, 0);
        return Ptr<DisplayObject>(b);
    });
    // The names must match those given to placeWith above, as frame1 reaches the buttons through
    // these members.
    bindChild("btwr", btwr);
    bindChild("bterr", bterr);
}

std::string TrueFalseMarker::className() const { return kind_ == MarkerKind::wrr_25 ? "wrr_25" : "wrrcopy_29"; }

// Listeners are added here only; answer() moves between frames 2 and 3 and does not come back to
// add them twice.
void TrueFalseMarker::frame1() {
    stop();
    btwr->addEventListener(EventType::Click, this, &TrueFalseMarker::mm);
    bterr->addEventListener(EventType::Click, this, &TrueFalseMarker::mmr);
}

// Stopping all sounds first keeps a quick second answer from overlapping the first one's sound.
void TrueFalseMarker::answer(const char* sound, int frame) {
    stopAllSounds();
    playSound(sound);
    gotoAndStop(frame);
}

// The true mark leads to frame 3, which reads as wrong for wrr_25.
void TrueFalseMarker::mm(Event&) { answer(kind_ == MarkerKind::wrr_25 ? "wrong" : "true1", 3); }

// The false mark leads to frame 2, which reads as right for wrr_25.
void TrueFalseMarker::mmr(Event&) { answer(kind_ == MarkerKind::wrr_25 ? "true1" : "wrong", 2); }

Ptr<TrueFalseMarker> makeMarker(const std::string& className) {
    if (className == "wrr_25") return create<TrueFalseMarker>(MarkerKind::wrr_25);
    if (className == "wrrcopy_29") return create<TrueFalseMarker>(MarkerKind::wrrcopy_29);
    trace("quiz: no marker class \"" + className + "\"");
    return nullptr;
}
