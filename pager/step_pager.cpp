/*
 * Steps through pages by frame scripts: the constructor gives each page a script that stops it,
 * and on some pages also attaches a click handler to a button. Those scripts reach the buttons
 * through the bound members, so placeStepButtons must have placed them under the same names before
 * the pages play.
 */
#include "pager/step_pager.h"

#include "pager/page_faces.h"

StepPager::StepPager(int pages, Sounds sounds) : Clip(pages), sounds_(sounds) {
    addFrameScript(1, &StepPager::wireNext);
    addFrameScript(2, &StepPager::wirePrevious);
    for (int page = 3; page < pages - 1; ++page) addFrameScript(page, &StepPager::standStill);
    // The next button is placed anew on the last page but one, so that page wires it again.
    addFrameScript(pages - 1, &StepPager::wireNext);
    addFrameScript(pages, &StepPager::standStill);
    bindChild("button_22", button_22);
    bindChild("button_23", button_23);
}

void StepPager::placeStepButtons(Point next, Point previous) {
    const int pages = totalFrames();
    auto nextFace = [next] {
        auto b = create<flatgreyplay_17>();
        b->setPosition(next.x, next.y);
        return Ptr<DisplayObject>(b);
    };
    // With 5 pages, one next button spans pages 1 to 3 and a new one pages 4 to 5, matching
    // wireNext on pages 1 and 4.
    placeWith(1, pages - 2, "button_22", typeid(flatgreyplay_17), nextFace);
    placeWith(pages - 1, pages, "button_22", typeid(flatgreyplay_17), nextFace);
    placeWith(2, pages, "button_23", typeid(PreviousPageFace), [previous] {
        auto b = create<PreviousPageFace>();
        b->setPosition(previous.x, previous.y);
        return Ptr<DisplayObject>(b);
    });
}

void StepPager::wireNext() {
    button_22->addEventListener(EventType::Click, this, &StepPager::fl_ClickToGoToNextFrame_7);
    stop();
}

void StepPager::wirePrevious() {
    button_23->addEventListener(EventType::Click, this, &StepPager::fl_ClickToGoToPreviousFrame_9);
    stop();
}

void StepPager::fl_ClickToGoToNextFrame_7(Event&) {
    // Sounds stop before the step, so that any the new page starts are not cut off.
    if (sounds_ == Sounds::StopBeforeStep) stopAllSounds();
    nextFrame();
}

void StepPager::fl_ClickToGoToPreviousFrame_9(Event&) {
    if (sounds_ == Sounds::StopBeforeStep) stopAllSounds();
    prevFrame();
}
