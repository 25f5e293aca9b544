#include "shell/faces.h"

#include "common/fonts.h"
#include "common/kit.h"
#include "shell/style.h"

namespace {

// Main-menu buttons lead on to later sections, side-menu entries back to earlier ones; the arrow
// says which (forward is leftwards on an Arabic screen).
enum class FaceArt { Forward, Back };

struct FaceColours {
    uint32_t fill, fillBottom, edge;
};

// The arrow is an open line of three points around mid = 32. Forward has its tip at x = 16 on the
// left; Back is the mirror image, with its tip at 202.
Ptr<Shape> plate(const FaceColours& c, FaceArt art, uint32_t arrow) {
    auto s = create<Shape>();
    s->rect(0, 0, kFaceWidth, kFaceHeight, {c.fill, c.fillBottom, c.edge, 2}, 12);
    const double mid = kFaceHeight / 2;
    if (art == FaceArt::Forward)
        s->polyline({{24, mid - 8}, {16, mid}, {24, mid + 8}}, {0, 0, arrow, 3});
    else
        s->polyline({{kFaceWidth - 24, mid - 8}, {kFaceWidth - 16, mid}, {kFaceWidth - 24, mid + 8}}, {0, 0, arrow, 3});
    return s;
}

// The face of a section button: plate, arrow and label; one label object in the up look and one
// shared by the over and down looks; a hit area of the whole plate.
void dressSectionFace(StateButton& b, Section s, FaceArt art) {
    const std::string name = sectionInfo(s).name;
    const FaceColours rest = art == FaceArt::Forward ? FaceColours{style::buttonFace, 0xFFF6E9C8, style::buttonEdge}
                                                     : FaceColours{0xFFF4F6FA, 0xFFE4E9F1, 0xFF9AABC4};
    const FaceColours lit{style::buttonFaceLit, 0xFFCFDDF5, style::buttonEdgeLit};
    b.addToLooks(plate(rest, art, art == FaceArt::Forward ? style::buttonEdge : 0xFF7F93B3), LookUp);
    b.addToLooks(plate(lit, art, style::buttonEdgeLit), LookOver | LookDown);
    // The label is centred in the room beside the arrow.
    const double cx = art == FaceArt::Forward ? (kFaceWidth + 28) / 2 : (kFaceWidth - 28) / 2;
    const double cy = kFaceHeight / 2;
    b.addToLooks(centredText(name, style::sectionName(style::sectionRest), cx, cy), LookUp);
    b.addToLooks(centredText(name, style::sectionName(style::sectionLit), cx, cy), LookOver | LookDown);
    b.addToLooks(hitArea(0, 0, kFaceWidth, kFaceHeight), LookHit);
}

}  // namespace

// Centres by the size measured at the time of the call; the position does not follow later
// changes. A text 80 wide with cx = 109 starts at x = 69.
Ptr<TextObject> centredText(const std::string& text, const TextStyle& st, double cx, double cy) {
    auto t = TextObject::point(text, st, Align::Centre);
    t->at(cx - t->width() / 2, cy - t->height() / 2);
    return t;
}

MenuButton::MenuButton(Section s) {
    registerFont("Font_49");
    dressSectionFace(*this, s, FaceArt::Forward);
}

SideMenuButton::SideMenuButton(Section s) {
    registerFont("Font_49");
    dressSectionFace(*this, s, FaceArt::Back);
}

ext_14::ext_14() {
    registerFont("Font_48");
    auto face = [](uint32_t fill, uint32_t bottom, uint32_t edge) {
        auto s = create<Shape>();
        s->rect(0, 0, kWidth, kHeight, {fill, bottom, edge, 2}, 28);
        return s;
    };
    addToLooks(face(0xFFFFFFFF, 0xFFEEF2F7, 0xFF003366), LookUp);
    addToLooks(face(0xFFFBECEC, 0xFFF3D6D6, 0xFF990000), LookOver);
    addToLooks(face(0xFFE9EEF5, 0xFFD7E0EC, 0xFF003366), LookDown);
    const TextStyle label{"Simplified Arabic", 20, true, 0};
    const double cx = kWidth / 2, cy = kHeight / 2;
    // Pressed, the label returns to its resting colour.
    addToLooks(centredText("خروج", {label.family, label.size, label.bold, 0x003366}, cx, cy), LookUp);
    addToLooks(centredText("خروج", {label.family, label.size, label.bold, 0x990000}, cx, cy), LookOver);
    addToLooks(centredText("خروج", {label.family, label.size, label.bold, 0x003366}, cx, cy), LookDown);
    addToLooks(hitArea(0, 0, kWidth, kHeight), LookHit);
}

// The label is centred on the clip's origin, so whoever places the clip gives the label's centre,
// not its corner.
HomeButtonLabel::HomeButtonLabel() {
    registerFont("Font_53");
    auto t = centredText("الرئيسية", {"Arial", 14, false, 0x003366}, 0, 0);
    placeWith(1, 1, "", typeid(TextObject), [t] { return t; });
}

void dressHomeButton(StateButton& b) {
    auto face = [](uint32_t fill, uint32_t bottom, uint32_t edge) {
        auto s = create<Shape>();
        s->rect(0, 0, kHomeWidth, kHomeHeight, {fill, bottom, edge, 2}, 12);
        // A small house above the label.
        const double cx = kHomeWidth / 2;
        s->polygon({{cx - 13, 22}, {cx, 9}, {cx + 13, 22}}, {edge});
        s->rect(cx - 9, 21, 18, 12, {edge});
        s->rect(cx - 3, 26, 6, 7, {fill});
        return s;
    };
    b.addToLooks(face(style::buttonFace, 0xFFF6E9C8, style::buttonEdge), LookUp);
    b.addToLooks(face(style::buttonFaceLit, 0xFFCFDDF5, style::buttonEdgeLit), LookOver | LookDown);
    auto label = create<HomeButtonLabel>();
    label->setPosition(kHomeWidth / 2, 46);
    b.addToLooks(label, LookAllShown);
    b.addToLooks(hitArea(0, 0, kHomeWidth, kHomeHeight), LookHit);
}
