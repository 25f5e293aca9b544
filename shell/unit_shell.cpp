/*
 * Builds the root movie, a row of 41 frames in which five stretches hold a screen. The constructor
 * sets labels, frame scripts and header, and placeScreens registers makers for what stands on the
 * screens. On arrival a frame's script attaches the click handlers for the buttons present there
 * and stops; a click then jumps to another label. The book differs: frame 40 starts its loading
 * and plays on to rest on 41, and the button there returns to frame 1 and unloads it. Child names
 * tie the parts together, so the tables, bindChild and the scripts have to agree.
 */
#include "shell/unit_shell.h"

#include "common/fonts.h"
#include "common/kit.h"
#include "common/stage.h"
#include "settings/settings.h"
#include "shell/headings.h"
#include "shell/instructions.h"
#include "shell/questions_intro.h"
#include "shell/side_menu.h"
#include "shell/style.h"
#include "shell/summary.h"

namespace {

constexpr int kFrames = 41;
constexpr int kLastHeaderFrame = 39;  // the header texts stay off the book frames

// Layout of the frames (stage pixels).
constexpr double kContentCentreX = style::contentX + style::contentWidth / 2;
constexpr double kExitY = 712;
// The book movie shows at half scale with its top-left 30 pixels below the holder's origin:
// from (16, 30) it has 1014 x 694 stage pixels, 2028 x 1388 of its own, above the hint.
constexpr double kBookHolderX = style::contentX;
constexpr double kBookHolderY = 0;
constexpr double kHintY = 724;
// HeaderBand ends with frame 39, so on the book frames this strip is the header. The book's top at
// y = 30 meets its lower edge.
constexpr double kSlimBand = 30;
constexpr double kIntroStrip = 40;  // the questions intro's label and wheels

// Gives the classes one plain function type, so that their makers can sit in a table beside
// ordinary functions and lambdas without captures.
template <class T>
Ptr<DisplayObject> make() {
    return create<T>();
}
using Maker = UnitShell::ScreenMaker;

// What each slot of the navigation column holds: the section's main-menu button (a later
// section), its side-menu entry (an earlier one) or its heading (the current one).
struct NavSlot {
    const char* buttonName;
    // The makers are called without a null check. The null ones in kNav are never reached: slot 0
    // cannot be later than the current section, so it needs no button, and the last slot cannot be
    // earlier, so it needs no entry.
    Maker button, entry, heading;
    const char* entryName;
};
const NavSlot kNav[kSectionCount] = {
    {nullptr, nullptr, make<Symbol11_19>, make<Symbol4_9>, "entry_rr"},
    {"button_1", make<Symbol6_10>, make<Symbol16_106>, make<Symbol15_21>, "entry_rr1"},
    {"button_2", make<Symbol7_11>, make<Symbol35_111>, make<Symbol2_108>, "entry_rr2"},
    {"button_3", make<Symbol8_12>, make<Symbol39_117>, make<Symbol33_110>, "entry_rr3"},
    {"button_4", make<Symbol9_13>, nullptr, make<Symbol37_116>, nullptr},
};

// The section screens: where each stands and where the root comes to rest.
struct ScreenRow {
    int first, last;
    Section section;
};
// The numeric value of a Section is compared with slot indexes of kNav, so the enum and that table
// have to keep the same order. The first frames match the labels set in the constructor.
const ScreenRow kScreens[kSectionCount] = {
    {1, 1, Section::UnitTitle},    {3, 3, Section::Summary}, {5, 5, Section::Questions},
    {7, 7, Section::Instructions}, {40, 41, Section::Book},
};

Ptr<DisplayObject> at(Ptr<DisplayObject> o, double x, double y) {
    o->setPosition(x, y);
    return o;
}

Ptr<TextObject> headerText(const std::string& text, const TextStyle& st) {
    return TextObject::point(text, st, Align::Centre);
}

// Start-screen picture: a globe with a rising bar chart.
Ptr<Shape> startEmblem() {
    auto s = create<Shape>();
    // Coordinates are stage pixels, not relative to the emblem, which is why placeScreens puts it
    // at (0, 0). The bars stand on base = 680 with the globe's lowest point.
    const double cx = kContentCentreX, cy = 560, r = 120;
    s->ellipse(cx + 6, cy + 8, r, r, {0x22203040});
    s->ellipse(cx, cy, r, r, {0xFF8CC3E6, 0xFF3F86BF, 0xFF2F6E9F, 2});
    s->polygon({{cx - 70, cy - 80},
                {cx - 20, cy - 95},
                {cx + 10, cy - 60},
                {cx - 15, cy - 25},
                {cx - 60, cy - 30},
                {cx - 95, cy - 50}},
               {0xFF7DBE7A, 0, 0xFF4E8F4B, 1.5});
    s->polygon({{cx + 20, cy - 10}, {cx + 80, cy - 30}, {cx + 105, cy + 20}, {cx + 60, cy + 75}, {cx + 25, cy + 40}},
               {0xFF7DBE7A, 0, 0xFF4E8F4B, 1.5});
    s->polygon({{cx - 80, cy + 30}, {cx - 35, cy + 20}, {cx - 30, cy + 80}, {cx - 65, cy + 90}},
               {0xFFA9CF7F, 0, 0xFF4E8F4B, 1.5});
    // Bars on both sides, rising towards the reading side.
    const double base = cy + r;
    const double heights[4] = {50, 80, 115, 150};
    for (int i = 0; i < 4; ++i) {
        double xl = cx - r - 200 + i * 42;
        s->rect(xl, base - heights[i], 30, heights[i], {0xFFE9B872, 0xFFC98A3A, 0xFFA06A25, 1.5}, 4);
        double xr = cx + r + 40 + i * 42;
        s->rect(xr, base - heights[i], 30, heights[i], {0xFF9DC7A0, 0xFF5E9E63, 0xFF3F7A44, 1.5}, 4);
    }
    s->rect(cx - r - 220, base, 2 * r + 440, 3, {0xFFB08D57}, 1);
    return s;
}

}  // namespace

ScreenBackdrop::ScreenBackdrop() {
    auto s = create<Shape>();
    s->rect(0, 0, style::stageWidth, style::stageHeight, {style::background, 0xFFEDE6D3});
    s->rect(0, 0, style::stageWidth, kSlimBand, {style::headerBand, 0xFFD5E1F0});
    s->rect(0, kSlimBand, style::stageWidth, 2, {style::headerLine});
    // The navigation column's rail.
    s->rect(style::navX - 8, style::headerHeight + 10, style::navWidth + 16,
            style::stageHeight - style::headerHeight - 22, {0x14203040}, 16);
    // The lambda holds its own Ptr, which keeps the drawing alive after the constructor returns.
    placeWith(1, 1, "", typeid(Shape), [s] { return s; });
}

HeaderBand::HeaderBand() {
    auto s = create<Shape>();
    s->rect(0, 0, style::stageWidth, style::headerHeight, {style::headerBand, 0xFFCCDAEC});
    s->rect(0, style::headerHeight - 3, style::stageWidth, 3, {style::headerLine});
    // The side bars stop 3 pixels short of the band's end to leave the line at the bottom whole.
    s->rect(style::stageWidth - 8, 0, 8, style::headerHeight - 3, {0xFF1F4E79});
    s->rect(0, 0, 8, style::headerHeight - 3, {0xFF1F4E79});
    placeWith(1, 1, "", typeid(Shape), [s] { return s; });
}

ContentPanel::ContentPanel() {
    auto s = create<Shape>();
    s->rect(style::contentX + 3, style::contentY + 4, style::contentWidth, style::contentHeight, {0x18203040}, 18);
    s->rect(style::contentX, style::contentY, style::contentWidth, style::contentHeight,
            {style::panel, 0xFFFBFAF6, style::panelEdge, 1.5}, 18);
    placeWith(1, 1, "", typeid(Shape), [s] { return s; });
}

UnitShell::UnitShell(ScreenMaker quizPager) : Clip(kFrames), quizPager_(quizPager) {
    addLabel(1, "rr");
    addLabel(3, "rr1");
    addLabel(5, "rr2");
    addLabel(7, "rr3");
    addLabel(40, "rr4");  // after frame 9: the root plays on from here to rest on 41
    addFrameScript(1, &UnitShell::frame1);
    addFrameScript(3, &UnitShell::frame3);
    addFrameScript(5, &UnitShell::frame5);
    addFrameScript(7, &UnitShell::frame7);
    addFrameScript(9, &UnitShell::frame9);
    addFrameScript(40, &UnitShell::frame40);
    addFrameScript(41, &UnitShell::frame41);

    registerFont("Font_48");
    registerFont("Font_49");

    place<ScreenBackdrop>(1, kFrames, "");
    place<HeaderBand>(1, kLastHeaderFrame, "");
    place<ContentPanel>(1, kLastHeaderFrame, "");

    const TextStyle course{"Simplified Arabic", 20, true, 0x003366};
    const TextStyle publisher{"Arial", 18, true, 0x3A3A3A};
    auto courseText = headerText("جغرافيا", course);
    auto yearText = headerText("الصف الثانى الثانوى", course);
    auto nameText = headerText(settings::publisherName, publisher);
    auto centreText = headerText(settings::publisherCentre, publisher);
    const double right = style::stageWidth - 28, left = 28;
    endingAt(courseText, right, 8);
    endingAt(yearText, right, 46);
    nameText->at(left, 14);
    centreText->at(left, 50);
    // t is captured by value, so the maker keeps a Ptr of its own and not a reference into the
    // temporary list. It hands out the same text object on each call, unlike the screen makers.
    for (auto& t : {courseText, yearText, nameText, centreText})
        placeWith(1, kLastHeaderFrame, "", typeid(TextObject), [t] { return t; });

    placeScreens();

    // These names are the ones given in kNav and placeScreens. The frame scripts use the members
    // without a null check, so a renamed child has to be renamed here too.
    bindChild("button_1", button_1);
    bindChild("button_2", button_2);
    bindChild("button_3", button_3);
    bindChild("button_4", button_4);
    bindChild("ext", ext);
    bindChild("ret", ret);
    bindChild("mbk", mbk);
}

void UnitShell::placeScreens() {
    for (int si = 0; si < kSectionCount; ++si) {
        const ScreenRow& screen = kScreens[si];
        // Each screen's children are its own. A menu button handed on from the last screen would
        // still carry that screen's go-to handler, and one click would move the root twice.
        auto put = [&](const char* name, Maker maker, double x, double y) {
            // Maker and position are captured by value because the lambda is kept and runs after
            // put has returned.
            placeWith(screen.first, screen.last, name ? name : "", typeid(DisplayObject), [maker, x, y] {
                return at(maker(), x, y);
            }).noHandOver();
        };
        const int current = static_cast<int>(screen.section);
        switch (screen.section) {
            case Section::UnitTitle:
                put("titleBlock", make<Symbol5_8>, kContentCentreX, 170);
                put(
                    "emblem", [] { return Ptr<DisplayObject>(startEmblem()); }, 0, 0);
                break;
            case Section::Summary: put("summary", make<Symbol1_16>, style::contentX, style::contentY); break;
            case Section::Questions:
                put("intro", make<question_22>, style::contentX, style::contentY);
                // Below the intro's strip.
                put("quiz", quizPager_, style::contentX, style::contentY + kIntroStrip);
                break;
            case Section::Instructions: put("help", make<help_109>, style::contentX, style::contentY); break;
            case Section::Book:
                // An empty holder that frame40 fills with the loader.
                put("mbk", make<Clip>, kBookHolderX, kBookHolderY);
                put("hint", make<Symbol7_115>, kContentCentreX, kHintY);
                break;
        }
        // Earlier sections get an entry, the current one its heading and later ones a button. On
        // the questions screen, slots 0 and 1 are entries, 2 is the heading, and button_3 and
        // button_4 follow.
        for (int slot = 0; slot < kSectionCount; ++slot) {
            const NavSlot& nav = kNav[slot];
            const double x = style::navX, y = style::navSlotY(slot);
            if (slot < current)
                put(nav.entryName, nav.entry, x, y);
            else if (slot == current)
                put("heading", nav.heading, x, y);
            else if (screen.section != Section::Book)
                put(nav.buttonName, nav.button, x, y);
        }
        if (screen.section == Section::UnitTitle) put("ext", make<ext_14>, style::navX, kExitY);
        if (screen.section == Section::Book)
            put(
                "ret",
                [] {
                    // dressHomeButton works on a button that already exists, so make alone would
                    // not do.
                    auto b = create<StateButton>();
                    dressHomeButton(*b);
                    return Ptr<DisplayObject>(b);
                },
                style::navX, style::navSlotY(kSectionCount));
    }
}

void UnitShell::requestFullScreen() {
    // Does nothing while the root is not on a stage.
    if (Stage* s = stage()) s->platform().requestFullScreen();
}

// Each menu button gets two listeners, one to silence sounds and one to jump. They are added on
// every visit and never removed, which works because placeScreens asks for fresh buttons. stop()
// holds the movie here; without it the root would play on into the next screen.
void UnitShell::frame1() {
    button_1->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToStopAllSounds_5);
    button_2->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToStopAllSounds_6);
    button_3->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToStopAllSounds_7);
    button_4->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToStopAllSounds_9);
    button_1->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToGoToAndPlayFromFrame);
    button_2->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToGoToAndPlayFromFrame_2);
    button_3->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToGoToAndPlayFromFrame_3);
    button_4->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToGoToAndPlayFromFrame_4);
    ext->addEventListener(EventType::Click, this, &UnitShell::fl_CloseWindow);
    stop();
    requestFullScreen();
}

// Only the buttons of later sections stand on this screen, so button_1 must not be touched here.
void UnitShell::frame3() {
    button_2->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToStopAllSounds_11);
    button_3->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToStopAllSounds_12);
    button_4->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToStopAllSounds_13);
    button_2->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToGoToAndPlayFromFrame_6);
    button_3->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToGoToAndPlayFromFrame_12);
    button_4->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToGoToAndPlayFromFrame_13);
    stop();
}

void UnitShell::frame5() {
    button_3->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToStopAllSounds_15);
    button_4->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToStopAllSounds_16);
    button_3->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToGoToAndPlayFromFrame_7);
    button_4->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToGoToAndPlayFromFrame_16);
    stop();
}

void UnitShell::frame7() {
    button_4->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToStopAllSounds_17);
    button_4->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToGoToAndPlayFromFrame_8);
    stop();
}

// There is no stop() here: the root plays on to 41, whose script holds it, so this setup runs once
// a visit. ret and mbk span both frames, so the listener and the loader added now stay in use on
// 41.
void UnitShell::frame40() {
    ret->addEventListener(EventType::Click, this, &UnitShell::fl_ClickToGoToAndPlayFromFrame_32);
    myLoader = create<Loader>();
    // Set before load() so that the limit is in force when loading begins.
    myLoader->accept({"BookViewer"});  // the book movie, and nothing else, in the book holder
    url = URLRequest(std::string("pellumar") + kMovieExtension);
    myLoader->load(url);
    mbk->addChild(myLoader);
    myLoader->setPosition(0, 30);
    // Half scale turns the movie's 2028 x 1388 into 1014 x 694; from y = 30 it ends at 724, where
    // the hint starts.
    myLoader->setScaleX(0.5);
    myLoader->setScaleY(0.5);
    requestFullScreen();
}

void UnitShell::fl_CloseWindow(Event&) {
    Stage* s = stage();
    if (!s) return;
    Platform& platform = s->platform();
    // find gives npos when the name lacks "Windows", and such systems leave through appExit
    // instead.
    if (platform.osName().find("Windows") != std::string::npos)
        platform.quitCommand();
    else
        platform.appExit();
}

void UnitShell::fl_ClickToGoToAndPlayFromFrame_32(Event&) {
    // Frame 1 stops the root again through its own script. The jump comes before the unload, so
    // the book's frames are left first.
    gotoAndPlay(1);
    // The holder went with the book frames; the loader lives on in myLoader until it is replaced.
    if (myLoader) myLoader->unload();
}
