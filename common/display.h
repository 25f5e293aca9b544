// Display tree: objects, containers, vector shapes, pictures and pointer events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "common/trace.h"

template <class T>
using Ptr = std::shared_ptr<T>;
template <class T>
using WeakPtr = std::weak_ptr<T>;

class DisplayObject;
class Stage;

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Rect unite(const Rect& o) const;
    Rect intersect(const Rect& o) const;
};

// 2D affine transform: [a c tx; b d ty].
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Matrix operator*(const Matrix& inner) const;  // this applied after inner
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool invert(Matrix& out) const;
    Rect applyBounds(const Rect& r) const;
};

// Which children a walk over the tree sees: all of them, or only those drawn now (a button's
// current look).
enum class ChildWalk { All, Shown };

enum class EventType { Click, PointerDown, PointerUp, PointerMove, ItemClick, Wheel };

struct Event {
    EventType type = EventType::Click;
    DisplayObject* target = nullptr;         // the object that was hit
    DisplayObject* currentTarget = nullptr;  // the object whose listener runs
    double stageX = 0, stageY = 0;
    double wheelDelta = 0;  // Wheel: notches, positive away from the user
    // Events that carry more of their own derive from this one.
    virtual ~Event() = default;
};

// Creates an object and lets it finish setting itself up once it is owned by a shared_ptr.
template <class T, class... A>
Ptr<T> create(A&&... args);

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // Instance name ("button_22"); empty for unnamed objects.
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    // Class name shown by tooling; defaults to the demangled C++ type name.
    virtual std::string className() const;

    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }  // degrees, clockwise
    double alpha() const { return alpha_; }        // kept exactly as set
    bool visible() const { return visible_; }

    void setX(double v);
    void setY(double v);
    void setPosition(double px, double py);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v) {
        setScaleX(v);
        setScaleY(v);
    }
    void setRotation(double deg);
    void setAlpha(double v);
    void setVisible(bool v);

    // Whether the object can be the target of pointer events.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }

    DisplayObject* parent() const { return parent_; }
    // Topmost ancestor (the object itself when it has no parent).
    DisplayObject* root();
    Stage* stage();
    bool onStage() { return stage() != nullptr; }

    Matrix localMatrix() const;
    Matrix stageMatrix() const;  // own coordinates to stage pixels
    Point localToStage(Point p) const { return stageMatrix().apply(p); }
    Point stageToLocal(Point p) const;

    // Bounds in own coordinates (children included), empty when nothing is drawn.
    virtual Rect localBounds();
    // Topmost object under the point given in own coordinates, or null.
    virtual DisplayObject* hitTest(Point local);
    // Every walk over children goes through here, in paint order. Leaves have none.
    virtual void forEachChild(ChildWalk, const std::function<void(DisplayObject&)>&) {}

    // Listeners run in the order added; adding the same (object, member) pair again does nothing.
    // The owner is held weakly: a listener whose owner is gone is dropped, not run or counted.
    template <class C>
    void addEventListener(EventType type, C* owner, void (C::*fn)(Event&));
    template <class C>
    void removeEventListener(EventType type, C* owner, void (C::*fn)(Event&));
    bool hasEventListener(EventType type) const;
    size_t listenerCount(EventType type) const;
    // Runs this object's listeners of the event's type, on a snapshot of them.
    void dispatchLocal(Event& e);

    // Called when the object first becomes part of a tree (clips show their frame 1 then).
    virtual void start() {}
    bool started() const { return started_; }
    // Called on each object of a subtree just taken out of a tree on a stage, once the subtree is
    // off the stage (reparenting counts too: the object left on the way).
    virtual void leftStage() {}

    // Marks the stage for redraw.
    void invalidate();
    // The same for a move of the object alone, which leaves what it and the rest show as it was.
    void invalidatePlace();

    // Helpers for unit code; they do nothing when the object is not on a stage.
    void stopAllSounds();
    void playSound(const std::string& asset);

protected:
    friend class Sprite;
    friend class Clip;
    friend class Stage;
    friend class StateButton;
    friend class Loader;
    template <class T, class... A>
    friend Ptr<T> create(A&&... args);
    virtual void afterCreate() {}
    // The one way into a container: `child` leaves any former container, takes `parent` (null for
    // a stage's root) and starts once. A clip that binds its fields before its children start
    // passes start=false, then adopts again to start them.
    static void adopt(DisplayObject* parent, const Ptr<DisplayObject>& child, bool start = true);
    // Takes a child out of this container, as a removal by code does.
    virtual void releaseChild(const Ptr<DisplayObject>&) {}
    // Unhooks a child just taken out of this container and tells what left the stage.
    void disown(const Ptr<DisplayObject>& child);
    bool started_ = false;

private:
    struct Listener {
        EventType type;
        const void* owner;
        WeakPtr<const DisplayObject> alive;
        std::string fnKey;
        std::function<void(Event&)> call;
    };
    bool addListener(EventType type, const DisplayObject* owner, std::string fnKey, std::function<void(Event&)> call);
    void purgeListeners() const;
    void removeListener(EventType type, const void* owner, const std::string& fnKey);

    std::string name_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    DisplayObject* parent_ = nullptr;
    Stage* stage_ = nullptr;  // set on the root only
    mutable std::vector<Listener> listeners_;
};

template <class T, class... A>
Ptr<T> create(A&&... args) {
    auto p = std::make_shared<T>(std::forward<A>(args)...);
    static_cast<DisplayObject*>(p.get())->afterCreate();  // a class may keep its override private
    return p;
}

template <class C>
void DisplayObject::addEventListener(EventType type, C* owner, void (C::*fn)(Event&)) {
    static_assert(std::is_base_of_v<DisplayObject, C>, "listeners belong to display objects");
    std::string key(reinterpret_cast<const char*>(&fn), sizeof(fn));
    key += typeid(C).name();
    WeakPtr<DisplayObject> weak = static_cast<DisplayObject*>(owner)->weak_from_this();
    addListener(type, static_cast<DisplayObject*>(owner), std::move(key), [weak, fn](Event& e) {
        if (auto strong = weak.lock()) (static_cast<C*>(strong.get())->*fn)(e);
    });
}

template <class C>
void DisplayObject::removeEventListener(EventType type, C* owner, void (C::*fn)(Event&)) {
    std::string key(reinterpret_cast<const char*>(&fn), sizeof(fn));
    key += typeid(C).name();
    removeListener(type, static_cast<const void*>(static_cast<DisplayObject*>(owner)), key);
}

// A container whose children are painted in order, last on top.
class Sprite : public DisplayObject {
public:
    ~Sprite() override;
    const std::vector<Ptr<DisplayObject>>& children() const { return children_; }
    void addChild(const Ptr<DisplayObject>& child);
    void addChildAt(const Ptr<DisplayObject>& child, size_t index);
    void removeChild(const Ptr<DisplayObject>& child);
    void removeAllChildren();
    Ptr<DisplayObject> childByName(std::string_view n) const;
    Rect localBounds() override;
    DisplayObject* hitTest(Point local) override;
    void forEachChild(ChildWalk walk, const std::function<void(DisplayObject&)>& fn) override;
    // Clipping to a rectangle in own coordinates: nothing outside it is drawn, hit or counted in
    // the bounds.
    void setClipRect(const Rect& r);
    void clearClipRect();
    const std::optional<Rect>& clipRect() const { return clip_; }

protected:
    void releaseChild(const Ptr<DisplayObject>& child) override { removeChild(child); }
    std::vector<Ptr<DisplayObject>> children_;
    std::optional<Rect> clip_;
};

// Vector artwork drawn in code.
struct ShapeStyle {
    uint32_t fill = 0;        // 0xAARRGGBB; alpha 0 means no fill
    uint32_t fillBottom = 0;  // when its alpha is not 0: vertical gradient from fill to this
    uint32_t stroke = 0;      // 0xAARRGGBB; alpha 0 means no stroke
    double strokeWidth = 1;
};

class Shape : public DisplayObject {
public:
    enum class Kind { Rect, Ellipse, Polygon, Polyline };
    struct Item {
        Kind kind;
        std::vector<Point> pts;  // Rect: {x,y},{w,h}; Ellipse: {cx,cy},{rx,ry}; others: the points
        double radius = 0;       // corner radius of a Rect
        ShapeStyle style;
    };
    Shape& rect(double x, double y, double w, double h, ShapeStyle s, double radius = 0);
    Shape& ellipse(double cx, double cy, double rx, double ry, ShapeStyle s);
    Shape& polygon(std::vector<Point> pts, ShapeStyle s);
    Shape& polyline(std::vector<Point> pts, ShapeStyle s);
    const std::vector<Item>& items() const { return items_; }
    Rect localBounds() override;
    DisplayObject* hitTest(Point local) override;

private:
    std::vector<Item> items_;
};

// Decoded picture data: premultiplied ARGB32 pixels, rows of `stride` bytes.
struct Image {
    int width = 0, height = 0, stride = 0;
    std::vector<uint8_t> pixels;
    mutable std::shared_ptr<void> cache;  // renderer's surface for the pixels
};

class Picture : public DisplayObject {
public:
    explicit Picture(std::shared_ptr<const Image> img = nullptr) : image_(std::move(img)) {}
    const std::shared_ptr<const Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const Image> img);
    // Draw size; 0 means the image's own size.
    void setSize(double w, double h);
    double drawWidth() const;
    double drawHeight() const;
    Rect localBounds() override;

private:
    std::shared_ptr<const Image> image_;
    double w_ = 0, h_ = 0;
};

// Demangled type name of an object ("Symbol6_10").
std::string demangle(const char* mangled);

// Children of any container kind (sprite children, all button parts), in paint order.
std::vector<DisplayObject*> childrenOf(DisplayObject* o);
// Depth-first, parents before children, in paint order.
void visitTree(DisplayObject* o, const std::function<void(DisplayObject*)>& fn);
