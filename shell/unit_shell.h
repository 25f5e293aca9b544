// The main movie's root sequence: the start screen and the section screens as its frames, the
// main menu, exit, and the book frames that load and unload the school book.
#pragma once

#include "common/loader.h"
#include "shell/faces.h"

class UnitShell : public Clip {
public:
    // The quiz pager lives in a folder of its own: the program hands the shell its maker.
    using ScreenMaker = Ptr<DisplayObject> (*)();
    explicit UnitShell(ScreenMaker quizPager);

    Ptr<Symbol6_10> button_1;
    Ptr<Symbol7_11> button_2;
    Ptr<Symbol8_12> button_3;
    Ptr<Symbol9_13> button_4;
    Ptr<ext_14> ext;
    Ptr<StateButton> ret;
    Ptr<Clip> mbk;

    // Made anew on every visit of the book frames; held here so that Home can still unload it
    // after the holder has gone with the frame.
    Ptr<Loader> myLoader;
    URLRequest url;

    void fl_ClickToStopAllSounds_5(Event&) { stopAllSounds(); }
    void fl_ClickToStopAllSounds_6(Event&) { stopAllSounds(); }
    void fl_ClickToStopAllSounds_7(Event&) { stopAllSounds(); }
    void fl_ClickToStopAllSounds_9(Event&) { stopAllSounds(); }
    void fl_ClickToStopAllSounds_11(Event&) { stopAllSounds(); }
    void fl_ClickToStopAllSounds_12(Event&) { stopAllSounds(); }
    void fl_ClickToStopAllSounds_13(Event&) { stopAllSounds(); }
    void fl_ClickToStopAllSounds_15(Event&) { stopAllSounds(); }
    void fl_ClickToStopAllSounds_16(Event&) { stopAllSounds(); }
    void fl_ClickToStopAllSounds_17(Event&) { stopAllSounds(); }

    void fl_ClickToGoToAndPlayFromFrame(Event&) { gotoAndPlay("rr1"); }
    void fl_ClickToGoToAndPlayFromFrame_2(Event&) { gotoAndPlay("rr2"); }
    void fl_ClickToGoToAndPlayFromFrame_6(Event&) { gotoAndPlay("rr2"); }
    void fl_ClickToGoToAndPlayFromFrame_3(Event&) { gotoAndPlay("rr3"); }
    void fl_ClickToGoToAndPlayFromFrame_12(Event&) { gotoAndPlay("rr3"); }
    void fl_ClickToGoToAndPlayFromFrame_7(Event&) { gotoAndPlay("rr3"); }
    void fl_ClickToGoToAndPlayFromFrame_4(Event&) { gotoAndPlay("rr4"); }
    void fl_ClickToGoToAndPlayFromFrame_13(Event&) { gotoAndPlay("rr4"); }
    void fl_ClickToGoToAndPlayFromFrame_16(Event&) { gotoAndPlay("rr4"); }
    void fl_ClickToGoToAndPlayFromFrame_8(Event&) { gotoAndPlay("rr4"); }

    void fl_CloseWindow(Event&);
    void fl_ClickToGoToAndPlayFromFrame_32(Event&);

private:
    void frame1();
    void frame3();
    void frame5();
    void frame7();
    void frame9() { stop(); }
    void frame40();
    void frame41() { stop(); }
    void requestFullScreen();
    void placeScreens();

    ScreenMaker quizPager_;
};

// Artwork of the root's frames that no code reads.
class ScreenBackdrop : public Clip {
public:
    ScreenBackdrop();
};
class HeaderBand : public Clip {
public:
    HeaderBand();
};
class ContentPanel : public Clip {
public:
    ContentPanel();
};
