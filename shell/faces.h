// Button faces of the unit shell: the section buttons of the main menu and the side menu,
// the exit button and the Home label.
#pragma once

#include "common/button.h"
#include "common/clip.h"
#include "common/text.h"
#include "shell/sections.h"

#include <string>

// Size of a section face; the navigation column stacks them.
inline constexpr double kFaceWidth = 218;
inline constexpr double kFaceHeight = 64;

// Point text of one centred paragraph of one span, with its centre at (cx, cy).
Ptr<TextObject> centredText(const std::string& text, const TextStyle& st, double cx, double cy);

// Main-menu face of one section: the label in the up look, and one label object shared by the
// over and down looks.
class MenuButton : public StateButton {
public:
    explicit MenuButton(Section s);
};

class Symbol6_10 : public MenuButton {
public:
    Symbol6_10() : MenuButton(Section::Summary) {}
};
class Symbol7_11 : public MenuButton {
public:
    Symbol7_11() : MenuButton(Section::Questions) {}
};
class Symbol8_12 : public MenuButton {
public:
    Symbol8_12() : MenuButton(Section::Instructions) {}
};
class Symbol9_13 : public MenuButton {
public:
    Symbol9_13() : MenuButton(Section::Book) {}
};

// Side-menu face of one section: the same name and colours as the main menu, drawn as a way back.
class SideMenuButton : public StateButton {
public:
    explicit SideMenuButton(Section s);
};

class Symbol12_20 : public SideMenuButton {
public:
    Symbol12_20() : SideMenuButton(Section::UnitTitle) {}
};
class Symbol18_107 : public SideMenuButton {
public:
    Symbol18_107() : SideMenuButton(Section::Summary) {}
};
class Symbol36_112 : public SideMenuButton {
public:
    Symbol36_112() : SideMenuButton(Section::Questions) {}
};
class Symbol40_118 : public SideMenuButton {
public:
    Symbol40_118() : SideMenuButton(Section::Instructions) {}
};

// Exit button face.
class ext_14 : public StateButton {
public:
    ext_14();
    static constexpr double kWidth = 218, kHeight = 56;
};

// Label of the Home button.
class HomeButtonLabel : public Clip {
public:
    HomeButtonLabel();
};

// Artwork of the Home button around its label clip.
void dressHomeButton(StateButton& button);
inline constexpr double kHomeWidth = 218, kHomeHeight = 64;
