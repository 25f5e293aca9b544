// Side-menu entries: the way back to an earlier section. Each slides in, stops, and only then
// answers a click on its button by silencing every sound and sending the root to its section.
#pragma once

#include "shell/faces.h"

struct SideMenuRow {
    Section section;          // where the entry leads
    int stopFrame;            // last frame of the entrance; its script wires the entry button
    const char* entryButton;  // instance names of the two buttons
    const char* secondButton;
};

class SideMenuEntry : public Clip {
protected:
    explicit SideMenuEntry(const SideMenuRow& row);

    // Places the two buttons and wires `handler` on the stop frame.
    template <class Self, class Face>
    void build(Ptr<Face>& entry, Ptr<StateButton>& second, void (Self::*handler)(Event&)) {
        placeWith(1, row_.stopFrame, row_.secondButton, typeid(StateButton), [] {
            return makeSecondButton();
        }).animate(entrance(row_.stopFrame, 3));
        place<Face>(1, row_.stopFrame, row_.entryButton).animate(entrance(row_.stopFrame, 0));
        bindChild(row_.entryButton, entry);
        bindChild(row_.secondButton, second);
        Self* self = static_cast<Self*>(this);
        Ptr<Face>* button = &entry;
        addFrameScript(row_.stopFrame, [self, button, handler] {
            if (*button) (*button)->addEventListener(EventType::Click, self, handler);
            self->stop();
        });
    }
    // The click: every sound stops, then the root goes to the section and plays.
    void leadBack();

private:
    static Ptr<DisplayObject> makeSecondButton();
    static std::function<void(DisplayObject&, int)> entrance(int stopFrame, double offset);
    const SideMenuRow& row_;
};

class Symbol11_19 : public SideMenuEntry {
public:
    Symbol11_19();
    Ptr<Symbol12_20> button_8;
    Ptr<StateButton> button_7;
    void fl_ClickToGoToAndPlayFromFrame_11(Event&) { leadBack(); }
};

class Symbol16_106 : public SideMenuEntry {
public:
    Symbol16_106();
    Ptr<Symbol18_107> button_9;
    Ptr<StateButton> button_11;
    void fl_ClickToGoToAndPlayFromFrame_23(Event&) { leadBack(); }
};

class Symbol35_111 : public SideMenuEntry {
public:
    Symbol35_111();
    Ptr<Symbol36_112> button_15;
    Ptr<StateButton> button_12;
    void fl_ClickToGoToAndPlayFromFrame_30(Event&) { leadBack(); }
};

class Symbol39_117 : public SideMenuEntry {
public:
    Symbol39_117();
    Ptr<Symbol40_118> button_14;
    Ptr<StateButton> tt;
    void fl_ClickToGoToAndPlayFromFrame_29(Event&) { leadBack(); }
};
