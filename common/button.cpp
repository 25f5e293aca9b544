/*
 * Keeps a button's parts in one list, back to front, each with a mask of the looks it belongs to.
 * Hover and press changes pick the current look, which decides the parts that are drawn and
 * measured; hit testing does not depend on it.
 */
#include "common/button.h"

#include <algorithm>

StateButton::~StateButton() {
    // Parts may be held elsewhere and outlive the button, so their plain back pointer is cleared.
    for (auto& [p, looks] : parts_)
        if (p->parent_ == this) p->parent_ = nullptr;
}

void StateButton::addToLooks(const Ptr<DisplayObject>& part, unsigned looks, size_t below) {
    if (!part) return;
    // A place beyond the end is cut down to the end, so the part lands on top.
    parts_.insert(parts_.begin() + static_cast<long>(std::min(below, parts_.size())), {part, looks});
    adopt(this, part);
}

void StateButton::releaseChild(const Ptr<DisplayObject>& part) {
    auto before = parts_.size();
    std::erase_if(parts_, [&](const auto& e) { return e.first == part; });
    if (parts_.size() != before) disown(part);
}

static unsigned lookOf(StateButton::State s) {
    switch (s) {
        case StateButton::State::Over: return LookOver;
        case StateButton::State::Down: return LookDown;
        default: return LookUp;
    }
}

std::vector<DisplayObject*> StateButton::shownParts() const {
    std::vector<DisplayObject*> out;
    unsigned want = lookOf(state_);
    for (auto& [p, looks] : parts_)
        if (looks & want) out.push_back(p.get());
    return out;
}

void StateButton::forEachChild(ChildWalk walk, const std::function<void(DisplayObject&)>& fn) {
    if (walk == ChildWalk::Shown) {
        for (auto* p : shownParts()) fn(*p);
        return;
    }
    // Walks a copy, so fn may add or remove parts on the way.
    auto parts = parts_;
    for (auto& part : parts) fn(*part.first);
}

Rect StateButton::localBounds() {
    Rect r;
    for (auto* p : shownParts())
        if (p->visible()) r = r.unite(p->localMatrix().applyBounds(p->localBounds()));
    return r;
}

DisplayObject* StateButton::hitTest(Point local) {
    if (!visible() || !mouseEnabled()) return nullptr;
    bool hasHit = std::any_of(parts_.begin(), parts_.end(), [](auto& e) { return (e.second & LookHit) != 0; });
    // Without a hit part, the up look serves, even while another look shows.
    unsigned want = hasHit ? unsigned(LookHit) : lookOf(State::Up);
    for (auto& [p, looks] : parts_) {
        if (!(looks & want)) continue;
        Matrix inv;
        if (!p->localMatrix().invert(inv)) continue;
        Point q = inv.apply(local);
        // Hit artwork counts by its area, whatever it is made of.
        if (p->localBounds().contains(q)) return this;
    }
    return nullptr;
}

void StateButton::setHover(bool h) {
    hover_ = h;
    updateState();
}

void StateButton::setPressed(bool p) {
    pressed_ = p;
    updateState();
}

void StateButton::updateState() {
    // Pressed with the pointer moved off shows Up; coming back shows Down again.
    State s = pressed_ && hover_ ? State::Down : hover_ ? State::Over : State::Up;
    if (s != state_) {
        state_ = s;
        invalidate();
    }
}
