/*
 * Implements the tree that is drawn and hit: geometry, object state, listeners, containers and
 * leaf artwork. Containers own their children through shared pointers, while parent_ is a plain
 * back pointer that adopt sets and disown clears, so the child list and parent_ must change
 * together. Coordinates are mapped by localMatrix: bounds travel up through it, pointer positions
 * travel down through its inverse. Changes to the picture call invalidate or invalidatePlace, and
 * an object finds its stage by walking up to the root, where the stage is kept.
 */
#include "common/display.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>

Rect Rect::unite(const Rect& o) const {
    // An empty rectangle is left out, or its corner would stretch the result. {10,10,5,5} with
    // {20,0,5,5} gives {10,0,15,15}.
    if (empty()) return o;
    if (o.empty()) return *this;
    double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    double x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

Matrix Matrix::operator*(const Matrix& m) const {
    Matrix r;
    r.a = a * m.a + c * m.b;
    r.b = b * m.a + d * m.b;
    r.c = a * m.c + c * m.d;
    r.d = b * m.c + d * m.d;
    // The inner offset is scaled and turned by this matrix before its own is added: scale 2 with
    // tx 10, applied after a shift of 3, gives 2*3 + 10 = 16.
    r.tx = a * m.tx + c * m.ty + tx;
    r.ty = b * m.tx + d * m.ty + ty;
    return r;
}

bool Matrix::invert(Matrix& out) const {
    double det = a * d - b * c;
    // A zero scale has no inverse: the result is false and out stays untouched. out must not be
    // this matrix, since its fields are written while a to d are still read.
    if (det == 0 || !std::isfinite(det)) return false;
    out.a = d / det;
    out.b = -b / det;
    out.c = -c / det;
    out.d = a / det;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Rect Matrix::applyBounds(const Rect& r) const {
    if (r.empty()) return {};
    // Rotation can make any corner the outermost, so all four are mapped and boxed anew:
    // {0,0,10,20} turned by 90 degrees becomes about {-20,0,20,10}.
    Point p[4] = {apply({r.x, r.y}), apply({r.x + r.w, r.y}), apply({r.x, r.y + r.h}), apply({r.x + r.w, r.y + r.h})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::intersect(const Rect& o) const {
    double x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    double x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

std::string demangle(const char* mangled) {
    int status = 0;
    char* s = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && s) ? s : mangled;
    std::free(s);
    return out;
}

std::string DisplayObject::className() const { return demangle(typeid(*this).name()); }

#define SETTER(fn, field)              \
    void DisplayObject::fn(double v) { \
        if (field == v) return;        \
        field = v;                     \
        invalidate();                  \
    }
SETTER(setScaleX, scaleX_)
SETTER(setScaleY, scaleY_)
SETTER(setRotation, rotation_)
SETTER(setAlpha, alpha_)
#undef SETTER

void DisplayObject::setX(double v) {
    if (x_ == v) return;
    x_ = v;
    invalidatePlace();
}

void DisplayObject::setY(double v) {
    if (y_ == v) return;
    y_ = v;
    invalidatePlace();
}

void DisplayObject::setPosition(double px, double py) {
    setX(px);
    setY(py);
}

void DisplayObject::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    invalidate();
}

DisplayObject* DisplayObject::root() {
    DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Stage* DisplayObject::stage() { return root()->stage_; }

Matrix DisplayObject::localMatrix() const {
    // Scale comes first, then rotation, then the move: with scaleX 2 and rotation 90, the point
    // (1,0) lands at about (x, y + 2).
    Matrix m;
    double rad = rotation_ * M_PI / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    m.a = cs * scaleX_;
    m.b = sn * scaleX_;
    m.c = -sn * scaleY_;
    m.d = cs * scaleY_;
    m.tx = x_;
    m.ty = y_;
    return m;
}

Matrix DisplayObject::stageMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Point DisplayObject::stageToLocal(Point p) const {
    Matrix inv;
    // NaN fails the comparisons in Rect::contains, so a point mapped into an object of zero scale
    // hits nothing.
    if (!stageMatrix().invert(inv)) return {NAN, NAN};
    return inv.apply(p);
}

Rect DisplayObject::localBounds() { return {}; }

DisplayObject* DisplayObject::hitTest(Point local) {
    if (!visible_ || !mouseEnabled_) return nullptr;
    return localBounds().contains(local) ? this : nullptr;
}

bool DisplayObject::addListener(EventType type, const DisplayObject* owner, std::string fnKey,
                                std::function<void(Event&)> call) {
    purgeListeners();
    for (auto& l : listeners_)
        if (l.type == type && l.owner == owner && l.fnKey == fnKey) return false;
    // Inside an owner's constructor no shared pointer holds it yet; for objects made by create(),
    // afterCreate is the earliest place to add listeners.
    WeakPtr<const DisplayObject> alive = owner->weak_from_this();
    if (alive.expired()) {
        trace("addEventListener: the owner is not held by a shared pointer; listener not added");
        return false;
    }
    listeners_.push_back({type, owner, std::move(alive), std::move(fnKey), std::move(call)});
    return true;
}

// A listener of an owner that is gone would stay counted and keep the owner's memory block.
void DisplayObject::purgeListeners() const {
    std::erase_if(listeners_, [](const Listener& l) { return l.alive.expired(); });
}

void DisplayObject::removeListener(EventType type, const void* owner, const std::string& fnKey) {
    std::erase_if(listeners_,
                  [&](const Listener& l) { return l.type == type && l.owner == owner && l.fnKey == fnKey; });
}

bool DisplayObject::hasEventListener(EventType type) const { return listenerCount(type) > 0; }

size_t DisplayObject::listenerCount(EventType type) const {
    purgeListeners();
    return std::count_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.type == type; });
}

void DisplayObject::dispatchLocal(Event& e) {
    purgeListeners();
    // A handler that removes a listener does not stop it in this round, and one that is added
    // waits for the next event. The stored call still checks that its owner lives.
    std::vector<std::function<void(Event&)>> snapshot;
    for (auto& l : listeners_)
        if (l.type == e.type) snapshot.push_back(l.call);
    if (snapshot.empty()) return;
    auto keep = shared_from_this();  // a handler may remove this very object
    e.currentTarget = this;
    for (auto& fn : snapshot) fn(e);
}

// ---- Sprite

static std::string describe(const DisplayObject* o) {
    return o->className() + (o->name().empty() ? "" : " \"" + o->name() + "\"");
}

// Children held elsewhere (a field, a pending load) must not point back at a sprite that is gone.
Sprite::~Sprite() {
    for (auto& c : children_)
        if (c->parent_ == this) c->parent_ = nullptr;
}

void DisplayObject::adopt(DisplayObject* parent, const Ptr<DisplayObject>& child, bool start) {
    if (child->parent_ && child->parent_ != parent) child->parent_->releaseChild(child);
    child->parent_ = parent;
    if (parent) parent->invalidate();
    // started_ is set before the call, so an adoption from within start does not start the child
    // again, and neither do later moves between containers.
    if (start && !child->started_) {
        child->started_ = true;
        child->start();
    }
}

// The caller has already taken the child off its list. The hooks run after parent_ is cleared,
// parents before children, and an object that an earlier hook put back on a stage is skipped.
void DisplayObject::disown(const Ptr<DisplayObject>& child) {
    const bool wasOnStage = onStage();
    child->parent_ = nullptr;
    invalidate();
    if (!wasOnStage) return;
    // Gathered first: a hook may change the subtree (a loader drops its movie).
    std::vector<Ptr<DisplayObject>> left;
    visitTree(child.get(), [&](DisplayObject* o) { left.push_back(o->shared_from_this()); });
    for (auto& o : left)
        if (!o->onStage()) o->leftStage();
}

void Sprite::addChild(const Ptr<DisplayObject>& child) { addChildAt(child, children_.size()); }

void Sprite::addChildAt(const Ptr<DisplayObject>& child, size_t index) {
    if (!child) {
        trace("addChild: no object given to " + describe(this));
        return;
    }
    if (child.get() == this) {
        trace("addChild: refused to add " + describe(this) + " to itself");
        return;
    }
    // A cycle would make root() and the tree walks endless, so an ancestor is refused as a child.
    for (DisplayObject* p = parent_; p; p = p->parent_)
        if (p == child.get()) {
            trace("addChild: refused to add " + describe(child.get()) + " to its own child " + describe(this));
            return;
        }
    if (child->parent_ == this) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it != children_.end()) children_.erase(it);
        // The index counts in the list without the child: moving A to 2 in [A,B,C] gives [B,C,A].
        // Neither start nor leftStage runs, as the parent stays the same.
        index = std::min(index, children_.size());
        children_.insert(children_.begin() + static_cast<long>(index), child);
        invalidate();
        return;
    }
    if (child->parent_) child->parent_->releaseChild(child);
    // Clamped after the release, since the leftStage hooks it may run can change this list too.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), child);
    adopt(this, child);
}

void Sprite::removeChild(const Ptr<DisplayObject>& child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The copy holds the object through disown: the list may have had the last reference, and
    // child may refer to the very slot being erased.
    Ptr<DisplayObject> keep = *it;
    children_.erase(it);
    disown(keep);
}

void Sprite::removeAllChildren() {
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) disown(c);
}

Ptr<DisplayObject> Sprite::childByName(std::string_view n) const {
    for (auto& c : children_)
        if (c->name() == n) return c;
    return nullptr;
}

Rect Sprite::localBounds() {
    Rect r;
    for (auto& c : children_) {
        if (!c->visible()) continue;
        r = r.unite(c->localMatrix().applyBounds(c->localBounds()));
    }
    return clip_ ? r.intersect(*clip_) : r;
}

DisplayObject* Sprite::hitTest(Point local) {
    if (!visible() || !mouseEnabled()) return nullptr;
    if (clip_ && !clip_->contains(local)) return nullptr;
    // The last child painted is on top, so the search runs backwards. The sprite itself is not
    // returned, and a hidden or disabled one shuts off its whole subtree.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto& c = *it;
        if (!c->visible()) continue;
        Matrix inv;
        if (!c->localMatrix().invert(inv)) continue;
        if (DisplayObject* h = c->hitTest(inv.apply(local))) return h;
    }
    return nullptr;
}

// By index and holding each child: the callback may change the list.
void Sprite::forEachChild(ChildWalk, const std::function<void(DisplayObject&)>& fn) {
    for (size_t i = 0; i < children_.size(); ++i) {
        Ptr<DisplayObject> c = children_[i];
        fn(*c);
    }
}

void Sprite::setClipRect(const Rect& r) {
    clip_ = r;
    invalidate();
}

void Sprite::clearClipRect() {
    clip_.reset();
    invalidate();
}

// ---- Shape

Shape& Shape::rect(double x, double y, double w, double h, ShapeStyle s, double radius) {
    items_.push_back({Kind::Rect, {{x, y}, {w, h}}, radius, s});
    invalidate();
    return *this;
}

Shape& Shape::ellipse(double cx, double cy, double rx, double ry, ShapeStyle s) {
    items_.push_back({Kind::Ellipse, {{cx, cy}, {rx, ry}}, 0, s});
    invalidate();
    return *this;
}

Shape& Shape::polygon(std::vector<Point> pts, ShapeStyle s) {
    items_.push_back({Kind::Polygon, std::move(pts), 0, s});
    invalidate();
    return *this;
}

Shape& Shape::polyline(std::vector<Point> pts, ShapeStyle s) {
    items_.push_back({Kind::Polyline, std::move(pts), 0, s});
    invalidate();
    return *this;
}

static Rect itemBounds(const Shape::Item& it) {
    switch (it.kind) {
        case Shape::Kind::Rect: return {it.pts[0].x, it.pts[0].y, it.pts[1].x, it.pts[1].y};
        case Shape::Kind::Ellipse:
            return {it.pts[0].x - it.pts[1].x, it.pts[0].y - it.pts[1].y, 2 * it.pts[1].x, 2 * it.pts[1].y};
        default: {
            if (it.pts.empty()) return {};
            double x0 = it.pts[0].x, x1 = x0, y0 = it.pts[0].y, y1 = y0;
            for (auto& p : it.pts) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            // Half the stroke is added on each side: (0,0) to (10,0) with width 4 gives
            // {-2,-2,14,4}. Without it a level line would have no height and be dropped by unite.
            double hw = it.style.strokeWidth / 2;
            return {x0 - hw, y0 - hw, x1 - x0 + 2 * hw, y1 - y0 + 2 * hw};
        }
    }
}

Rect Shape::localBounds() {
    Rect r;
    for (auto& it : items_) r = r.unite(itemBounds(it));
    return r;
}

DisplayObject* Shape::hitTest(Point local) {
    if (!visible() || !mouseEnabled()) return nullptr;
    for (auto& it : items_) {
        if (it.kind == Kind::Ellipse) {
            // Ellipses are tested exactly, the other kinds by their box, so a polygon is also hit
            // in the empty corners of its box. A zero radius gives infinity or NaN, which fails
            // the test.
            double dx = (local.x - it.pts[0].x) / it.pts[1].x, dy = (local.y - it.pts[0].y) / it.pts[1].y;
            if (dx * dx + dy * dy <= 1) return this;
        } else if (itemBounds(it).contains(local)) {
            return this;
        }
    }
    return nullptr;
}

// ---- Picture

void Picture::setImage(std::shared_ptr<const Image> img) {
    image_ = std::move(img);
    invalidate();
}

void Picture::setSize(double w, double h) {
    w_ = w;
    h_ = h;
    invalidate();
}

// Width and height fall back separately: a size of 200 by 0 with a 100 by 50 image draws 200 by
// 50.
double Picture::drawWidth() const { return w_ > 0 ? w_ : (image_ ? image_->width : 0); }
double Picture::drawHeight() const { return h_ > 0 ? h_ : (image_ ? image_->height : 0); }

Rect Picture::localBounds() { return {0, 0, drawWidth(), drawHeight()}; }

std::vector<DisplayObject*> childrenOf(DisplayObject* o) {
    std::vector<DisplayObject*> out;
    if (o) o->forEachChild(ChildWalk::All, [&](DisplayObject& c) { out.push_back(&c); });
    return out;
}

void visitTree(DisplayObject* o, const std::function<void(DisplayObject*)>& fn) {
    if (!o) return;
    // Children are listed after fn has run, so those it adds to o are visited. The list holds
    // plain pointers, so fn must not release objects still to come; disown only collects shared
    // pointers here and runs its hooks afterwards.
    fn(o);
    for (auto* c : childrenOf(o)) visitTree(c, fn);
}
