// Button with up, over, down and hit looks, picked from hover and press.
#pragma once

#include "common/display.h"

enum Look : unsigned {
    LookUp = 1,
    LookOver = 2,
    LookDown = 4,
    LookHit = 8,
    LookAllShown = LookUp | LookOver | LookDown,
};

class StateButton : public DisplayObject {
public:
    ~StateButton() override;
    // Adds a part of the button's artwork shown in the given looks (a mask of Look values), on
    // top of the parts so far or, given `below`, under the part at that place in parts().
    // One object may stand in several looks: it is the same object in each.
    void addToLooks(const Ptr<DisplayObject>& part, unsigned looks, size_t below = SIZE_MAX);

    enum class State { Up, Over, Down };
    State state() const { return state_; }
    // Children of the current look, in paint order.
    std::vector<DisplayObject*> shownParts() const;
    const std::vector<std::pair<Ptr<DisplayObject>, unsigned>>& parts() const { return parts_; }

    Rect localBounds() override;
    DisplayObject* hitTest(Point local) override;
    // All parts, or those of the current look.
    void forEachChild(ChildWalk walk, const std::function<void(DisplayObject&)>& fn) override;

    // Pointer state, kept by the stage.
    void setHover(bool h);
    void setPressed(bool p);
    bool hover() const { return hover_; }
    bool pressed() const { return pressed_; }

protected:
    void releaseChild(const Ptr<DisplayObject>& part) override;

private:
    void updateState();
    std::vector<std::pair<Ptr<DisplayObject>, unsigned>> parts_;
    bool hover_ = false, pressed_ = false;
    State state_ = State::Up;
};
