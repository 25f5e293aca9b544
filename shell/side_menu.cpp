/*
 * Builds four side-menu entries, each from one row of a table, and carries out their click. A
 * constructor hands its row to the base class, then its buttons and handler to build(), which
 * moves both buttons along the curve from entrance(). The click ends in leadBack(), where sounds
 * stop before the root is looked up, so they fall silent even when no root clip is found.
 */
#include "shell/side_menu.h"

#include <cmath>

namespace {

// Entries keep a reference to their row, so this table must outlive them.
const SideMenuRow kEntries[] = {
    {Section::UnitTitle, 10, "button_8", "button_7"},
    {Section::Summary, 11, "button_9", "button_11"},
    {Section::Questions, 11, "button_15", "button_12"},
    {Section::Instructions, 15, "button_14", "tt"},
};

constexpr double kSlide = 40;  // the entry comes in from the reading side

}  // namespace

SideMenuEntry::SideMenuEntry(const SideMenuRow& row) : Clip(row.stopFrame), row_(row) {}

Ptr<DisplayObject> SideMenuEntry::makeSecondButton() {
    // The plate's shadow: a button of its own that nothing wires.
    auto b = create<StateButton>();
    auto s = create<Shape>();
    s->rect(0, 0, kFaceWidth, kFaceHeight, {0x33203040}, 12);
    b->addToLooks(s, LookAllShown | LookHit);
    b->setY(4);
    return b;
}

std::function<void(DisplayObject&, int)> SideMenuEntry::entrance(int stopFrame, double restX) {
    return [stopFrame, restX](DisplayObject& o, int frame) {
        // A stop frame of 1 would divide by zero, so it counts as finished. With stop frame 10,
        // frame 4 gives t = 1/3 and e = 0.70: about 12 pixels from rest, alpha 0.75.
        double t = stopFrame > 1 ? double(frame - 1) / (stopFrame - 1) : 1;
        double e = 1 - std::pow(1 - t, 3);  // ease out
        o.setX(restX + kSlide * (1 - e));
        o.setAlpha(e >= 1 ? 1 : 0.15 + 0.85 * e);
    };
}

void SideMenuEntry::leadBack() {
    stopAllSounds();
    auto* shell = dynamic_cast<Clip*>(root());
    if (!shell || shell == this) {
        trace(className() + ": not inside the unit's root sequence");
        return;
    }
    shell->gotoAndPlay(sectionInfo(row_.section).label);
}

Symbol11_19::Symbol11_19() : SideMenuEntry(kEntries[0]) {
    build(button_8, button_7, &Symbol11_19::fl_ClickToGoToAndPlayFromFrame_11);
}

Symbol16_106::Symbol16_106() : SideMenuEntry(kEntries[1]) {
    build(button_9, button_11, &Symbol16_106::fl_ClickToGoToAndPlayFromFrame_23);
}

Symbol35_111::Symbol35_111() : SideMenuEntry(kEntries[2]) {
    build(button_15, button_12, &Symbol35_111::fl_ClickToGoToAndPlayFromFrame_30);
}

Symbol39_117::Symbol39_117() : SideMenuEntry(kEntries[3]) {
    build(button_14, tt, &Symbol39_117::fl_ClickToGoToAndPlayFromFrame_29);
}
