/*
 * Paints a display tree with cairo, each object under its own matrix and opacity inside those of
 * its ancestors. A frame is drawn in one of two ways: the whole tree in place, or, during a drag,
 * three kept layers copied in order. Each render that draws ends by noting the stage and its
 * change count, and the next one reads them to decide whether the layers are worth building. Both
 * ways share the same recursive walk, which a Split can limit to one side of the dragged object.
 */
#include "common/render.h"

#include "common/stage.h"
#include "common/text.h"
#include "common/text_engine.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// The colour's own alpha and the caller's opacity multiply: 0x80FF0000 at opacity 0.5 gives full
// red at 128/255 * 0.5, about 0.25.
void setColour(cairo_t* cr, uint32_t argb, double alpha) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0 * alpha);
}

bool hasAlpha(uint32_t argb) { return (argb >> 24) != 0; }

// Cairo surface over an image's own pixels, kept in the image.
cairo_surface_t* surfaceOf(const Image& img) {
    // The caller borrows the surface and must not destroy it. Cairo reads the image's pixels in
    // place, so the buffer must not be moved or freed while the cached surface is in use.
    if (img.cache) return static_cast<cairo_surface_t*>(img.cache.get());
    // Cairo needs ARGB32 rows at a multiple of 4 bytes, and would read past the buffer if it were
    // shorter than stride times height.
    if (img.width <= 0 || img.height <= 0 || img.stride < img.width * 4 || img.stride % 4 != 0 ||
        img.pixels.size() < size_t(img.stride) * size_t(img.height))
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create_for_data(const_cast<uint8_t*>(img.pixels.data()),
                                                             CAIRO_FORMAT_ARGB32, img.width, img.height, img.stride);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Cairo reports failure with an error surface, not a null pointer, so even this one is
        // released and nothing is cached.
        cairo_surface_destroy(s);
        return nullptr;
    }
    img.cache = std::shared_ptr<void>(s, [](void* p) { cairo_surface_destroy(static_cast<cairo_surface_t*>(p)); });
    return s;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side, so that opposite corners cannot overlap: a 100
    // by 20 rectangle with radius 30 gets 10 and ends in half circles.
    r = std::min({r, w / 2, h / 2});
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    const double pi = 3.14159265358979323846;
    // Starts clear of any earlier point, which the first arc would otherwise be joined to. Cairo
    // links each arc to the one before with a line, and those lines are the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// What the points mean depends on the kind: corner and size for a rectangle, centre and radii for
// an ellipse, vertices for the rest. One path is built, then filled, then stroked.
void drawShapeItem(cairo_t* cr, const Shape::Item& it, double alpha) {
    const auto& st = it.style;
    bool closed = true;
    switch (it.kind) {
        case Shape::Kind::Rect:
            if (it.pts.size() < 2 || it.pts[1].x <= 0 || it.pts[1].y <= 0) return;
            roundedRect(cr, it.pts[0].x, it.pts[0].y, it.pts[1].x, it.pts[1].y, it.radius);
            break;
        case Shape::Kind::Ellipse: {
            if (it.pts.size() < 2 || it.pts[1].x <= 0 || it.pts[1].y <= 0) return;
            // The scale turns a unit circle into the ellipse. Restoring brings back the matrix but
            // keeps the path, so the later stroke has the same width all round instead of being
            // stretched with the circle.
            cairo_save(cr);
            cairo_translate(cr, it.pts[0].x, it.pts[0].y);
            cairo_scale(cr, it.pts[1].x, it.pts[1].y);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
            cairo_close_path(cr);
            cairo_restore(cr);
            break;
        }
        case Shape::Kind::Polygon:
        case Shape::Kind::Polyline:
            if (it.pts.size() < 2) return;
            // An open polyline is never filled, even when its style has a fill colour.
            closed = it.kind == Shape::Kind::Polygon;
            cairo_move_to(cr, it.pts[0].x, it.pts[0].y);
            for (size_t i = 1; i < it.pts.size(); ++i) cairo_line_to(cr, it.pts[i].x, it.pts[i].y);
            if (closed) cairo_close_path(cr);
            break;
    }
    if (closed && hasAlpha(st.fill)) {
        if (hasAlpha(st.fillBottom)) {
            double x0, y0, x1, y1;
            // The extents leave out the stroke, so the gradient spans the bare shape: for a
            // rectangle at y 10 with height 40 it runs from 10 to 50.
            cairo_path_extents(cr, &x0, &y0, &x1, &y1);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
            auto stop = [&](double at, uint32_t c) {
                cairo_pattern_add_color_stop_rgba(g, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                                  (c & 0xFF) / 255.0, ((c >> 24) & 0xFF) / 255.0 * alpha);
            };
            stop(0, st.fill);
            stop(1, st.fillBottom);
            cairo_set_source(cr, g);
            // The context holds its own reference to the gradient, so this only gives up ours.
            cairo_pattern_destroy(g);
        } else {
            setColour(cr, st.fill, alpha);
        }
        // The path is kept for the stroke, which goes on top and covers the fill's edge by half
        // its width.
        cairo_fill_preserve(cr);
    }
    if (hasAlpha(st.stroke) && st.strokeWidth > 0) {
        setColour(cr, st.stroke, alpha);
        cairo_set_line_width(cr, st.strokeWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    // Fill and stroke both leave the path in place; without this the next item would be added to
    // it.
    cairo_new_path(cr);
}

void drawPicture(cairo_t* cr, Picture& pic, double alpha) {
    const auto& img = pic.image();
    if (!img) return;
    cairo_surface_t* s = surfaceOf(*img);
    if (!s) return;
    double w = pic.drawWidth(), h = pic.drawHeight();
    if (w <= 0 || h <= 0) return;
    cairo_save(cr);
    // From here one unit is one image pixel: an image 200 wide drawn at width 100 is scaled by
    // 0.5.
    cairo_scale(cr, w / img->width, h / img->height);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, img->width, img->height);
    // Clipping and painting, rather than filling the rectangle, lets the opacity be given to the
    // paint call.
    cairo_clip(cr);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    cairo_restore(cr);
}

// A drawing of part of the tree in paint order: what lies under one object (`at` itself left
// out), or what lies over it.
struct Split {
    const DisplayObject* at = nullptr;
    bool over = false;
    bool passed = false;                     // `at` has been reached
    std::vector<const DisplayObject*> path;  // `at`'s ancestors
    // Whether to draw `obj`; notes reaching `at`.
    bool draws(const DisplayObject& obj) {
        // Needs to be asked in paint order. With children A, `at` and C under a root, the first
        // pass draws the root and A, the second the root and C. Refusing `at` also leaves out
        // everything below it.
        if (&obj == at) {
            passed = true;
            return false;
        }
        // In the second pass the ancestors are let through before `at` is reached, since the
        // objects over it can only be found by walking down through them.
        if (!over) return !passed;
        return passed || std::find(path.begin(), path.end(), &obj) != path.end();
    }
};

// `cull`: below a clipping sprite, where objects wholly outside the clip are skipped (the tiles of
// a long strip, the parts of a page zoomed far in). Elsewhere everything is drawn as it is.
void drawObject(cairo_t* cr, DisplayObject& obj, bool cull, Split* split = nullptr);

void drawChildren(cairo_t* cr, DisplayObject& obj, bool cull, Split* split) {
    auto* sprite = dynamic_cast<Sprite*>(&obj);
    const bool clips = sprite && sprite->clipRect();
    if (clips) {
        const Rect& r = *sprite->clipRect();
        // Leaves before the save, so there is no restore to match.
        if (r.empty()) return;
        cairo_save(cr);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_clip(cr);
        cull = true;
    }
    if (!cull) {
        obj.forEachChild(ChildWalk::Shown, [&](DisplayObject& c) { drawObject(cr, c, false, split); });
    } else {
        // Cairo gives the clip in the current coordinates, which are this object's own.
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        const Rect shown{x0, y0, x1 - x0, y1 - y0};
        obj.forEachChild(ChildWalk::Shown, [&](DisplayObject& c) {
            if (!c.visible()) return;
            // The split object and its ancestors are always visited, to be found.
            const bool onPath = split && (&c == split->at ||
                                          std::find(split->path.begin(), split->path.end(), &c) != split->path.end());
            // The child's bounds are brought into the same coordinates as the clip before the two
            // are compared.
            Rect b = c.localMatrix().applyBounds(c.localBounds());
            // If `at` were culled, `passed` would stay false, and the layer meant for what lies
            // under it would take in what lies over it too.
            if (onPath || !b.intersect(shown).empty()) drawObject(cr, c, true, split);
        });
    }
    if (clips) cairo_restore(cr);
}

void drawObject(cairo_t* cr, DisplayObject& obj, bool cull, Split* split) {
    const double alpha = obj.alpha();
    // Written this way round, the test also turns away an opacity that is not a number.
    if (!obj.visible() || !(alpha > 0)) return;
    if (split && !split->draws(obj)) return;
    Matrix m = obj.localMatrix();
    const double det = m.a * m.d - m.b * m.c;
    // A zero scale draws nothing, and would leave cairo in an error state.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(m.tx) || !std::isfinite(m.ty)) return;
    const double a = std::min(alpha, 1.0);

    cairo_save(cr);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_transform(cr, &cm);
    // Texts, pictures and shapes are drawn as leaves; only the other kinds have their children
    // walked.
    if (auto* text = dynamic_cast<TextObject*>(&obj)) {
        drawTextObject(cr, *text, a);
    } else if (auto* pic = dynamic_cast<Picture*>(&obj)) {
        drawPicture(cr, *pic, a);
    } else if (auto* shape = dynamic_cast<Shape*>(&obj)) {
        const auto& items = shape->items();
        // Two overlapping items each at 0.5 would show 0.75 where they cross. The group draws them
        // opaque and fades the result once.
        const bool group = a < 1 && items.size() > 1;
        if (group) cairo_push_group(cr);
        for (const auto& it : items) drawShapeItem(cr, it, group ? 1.0 : a);
        if (group) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, a);
        }
    } else if (a < 1) {
        // Children are faded as one picture for the same reason. Nested opacities multiply: 0.5
        // inside 0.5 ends at 0.25.
        cairo_push_group(cr);
        drawChildren(cr, obj, cull, split);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, a);
    } else {
        drawChildren(cr, obj, cull, split);
    }
    cairo_restore(cr);
}

}  // namespace

Renderer::Fit Renderer::fit(int stageW, int stageH, int outW, int outH) {
    Fit f;
    if (stageW <= 0 || stageH <= 0 || outW <= 0 || outH <= 0) return f;
    // The tighter side decides: 800 by 600 in 1920 by 1080 gives min(2.4, 1.8) = 1.8, a picture
    // 1440 wide and an offsetX of 240. Rounding the offsets down puts the stage's corner on a
    // whole pixel.
    f.scale = std::min(double(outW) / stageW, double(outH) / stageH);
    f.offsetX = std::floor((outW - stageW * f.scale) / 2);
    f.offsetY = std::floor((outH - stageH * f.scale) / 2);
    return f;
}

namespace {

cairo_matrix_t cairoMatrix(const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return cm;
}

void finish(cairo_t* cr) {
    // A cairo context keeps its first error and ignores later drawing, so one check at the end
    // covers the whole pass. It must come before the context is destroyed.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        trace(std::string("render: ") + cairo_status_to_string(cairo_status(cr)));
    cairo_destroy(cr);
}

// A dragged layer this many pixels or more is drawn in place instead.
constexpr double kMaxLayerPixels = 24e6;

}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

// While a drag runs, what lies under the dragged object, the object itself and what lies over
// it are each drawn once; a frame in which only the object has moved copies the three, the
// object's shifted by whole pixels. Any other change draws them anew.
struct Renderer::DragLayers {
    struct Surface {
        cairo_surface_t* s = nullptr;
        Surface() = default;
        Surface(const Surface&) = delete;
        Surface& operator=(const Surface&) = delete;
        ~Surface() {
            if (s) cairo_surface_destroy(s);
        }
        // To be called once per Surface, as a second call would lose the first surface. After a
        // failure `s` still holds cairo's error surface, which the destructor releases.
        bool make(int w, int h) {
            s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
        }
    };
    // What the layers were drawn from.
    std::weak_ptr<Stage::Mailbox> stage;  // who the stage was, beyond its address
    // Weak, so the layers neither keep the object alive nor match a new one made at the same
    // address.
    WeakPtr<DisplayObject> at;
    uint64_t changes = 0;
    int width = 0, height = 0;
    double scale = 0, offsetX = 0, offsetY = 0;
    Matrix drawn;           // the object's device matrix when drawn
    int left = 0, top = 0;  // where the object's layer stood then
    Surface under, object, over;
};

// The object's device matrix when it can be drawn as a layer of its own: shown, with every
// ancestor shown at full opacity.
static std::optional<Matrix> layerMatrix(DisplayObject& at, const Matrix& view) {
    // The object's own opacity may be below 1, as it is drawn into its layer. An ancestor's may
    // not: it fades all its children as one group, which three separate layers cannot reproduce.
    if (!at.visible() || !(at.alpha() > 0)) return std::nullopt;
    for (DisplayObject* p = at.parent(); p; p = p->parent())
        if (!p->visible() || p->alpha() != 1) return std::nullopt;
    Matrix m = view * at.stageMatrix();
    if (!std::isfinite(m.a * m.d - m.b * m.c) || std::fabs(m.a * m.d - m.b * m.c) < 1e-12) return std::nullopt;
    return m;
}

// The letterbox around the stage and the stage's own background, drawing clipped to the stage.
static void paintBase(cairo_t* cr, Stage& stage, const Matrix& view, uint32_t letterbox, uint32_t background) {
    // Replaces the old pixels instead of blending with them, so nothing of the previous frame
    // shows through a translucent colour.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setColour(cr, letterbox, 1);
    cairo_paint(cr);
    cairo_matrix_t cm = cairoMatrix(view);
    cairo_set_matrix(cr, &cm);
    cairo_rectangle(cr, 0, 0, stage.width(), stage.height());
    // The view matrix and this clip stay set on return, and the caller draws the root under them.
    cairo_clip(cr);
    setColour(cr, background, 1);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// True when `layers_` is ready to be copied. On false nothing has been stored, and the caller
// draws the frame in place.
bool Renderer::drawLayers(Stage& stage, DisplayObject& at, const Matrix& view, int width, int height) {
    std::optional<Matrix> m = layerMatrix(at, view);
    if (!m) return false;
    auto& L = layers_;
    const bool same = L && L->stage.lock() == stage.mailbox() && L->at.lock().get() == &at &&
                      L->changes == stage.changes() && L->width == width && L->height == height && L->scale == view.a &&
                      L->offsetX == view.tx && L->offsetY == view.ty && L->drawn.a == m->a && L->drawn.b == m->b &&
                      L->drawn.c == m->c && L->drawn.d == m->d;
    // The object's tx and ty are left out of the comparison because a move is only a shift of its
    // layer; a turn or a change of scale needs new layers.
    if (same) return true;
    // Only once the rest has stood still for a frame: a picture that changes every frame is drawn
    // in place, at no extra cost.
    const bool settled = lastChanges_ == stage.changes() && lastStage_.lock() == stage.mailbox();
    if (!settled) return false;
    Rect b = m->applyBounds(at.localBounds());
    if (b.empty() || b.w * b.h > kMaxLayerPixels) return false;

    // Built aside and moved into place only when complete, so a failure midway leaves no
    // half-drawn layers.
    auto fresh = std::make_unique<DragLayers>();
    DragLayers& d = *fresh;
    // Rounded outwards to whole pixels: bounds from 10.3 to 30.7 give left 10 and a width of 21.
    d.left = int(std::floor(b.x));
    d.top = int(std::floor(b.y));
    const int lw = int(std::ceil(b.x + b.w)) - d.left, lh = int(std::ceil(b.y + b.h)) - d.top;
    if (!d.under.make(width, height) || !d.over.make(width, height) || !d.object.make(lw, lh)) {
        trace("render: no room for the drag layers; drawn in place");
        return false;
    }
    Split split;
    split.at = &at;
    for (DisplayObject* p = at.parent(); p; p = p->parent()) split.path.push_back(p);
    auto root = stage.root();
    {
        cairo_t* cr = cairo_create(d.under.s);
        paintBase(cr, stage, view, letterbox_, background_);
        if (root) drawObject(cr, *root, false, &split);
        finish(cr);
    }
    {
        // The first pass left this set; kept, it would let everything under the object into the
        // upper layer as well.
        split.passed = false;
        split.over = true;
        cairo_t* cr = cairo_create(d.over.s);
        // No base is painted here: the layer must stay transparent wherever nothing lies over the
        // object.
        cairo_matrix_t cm = cairoMatrix(view);
        cairo_set_matrix(cr, &cm);
        cairo_rectangle(cr, 0, 0, stage.width(), stage.height());
        cairo_clip(cr);
        if (root) drawObject(cr, *root, false, &split);
        finish(cr);
    }
    {
        cairo_t* cr = cairo_create(d.object.s);
        // The parent's matrix, because drawObject applies the object's own; using the object's
        // here would apply it twice. Taking off left and top puts the corner of its bounds at the
        // layer's origin.
        Matrix parent = view * at.parent()->stageMatrix();
        parent.tx -= d.left;
        parent.ty -= d.top;
        cairo_matrix_t cm = cairoMatrix(parent);
        cairo_set_matrix(cr, &cm);
        // Culling is on, with the layer's own edges as the clip.
        drawObject(cr, at, true);
        finish(cr);
    }
    d.stage = stage.mailbox();
    d.at = at.weak_from_this();
    d.changes = stage.changes();
    d.width = width;
    d.height = height;
    d.scale = view.a;
    d.offsetX = view.tx;
    d.offsetY = view.ty;
    d.drawn = *m;
    L = std::move(fresh);
    return true;
}

void Renderer::render(Stage& stage, uint8_t* pixels, int width, int height, int stride, double scale, double offsetX,
                      double offsetY) {
    // A scale that is zero, negative or not a number is refused here, and the target is left
    // untouched.
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4 || !(scale > 0)) {
        trace("render: bad target " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        trace("render: cannot draw into the target");
        cairo_surface_destroy(surface);
        return;
    }
    Matrix view{scale, 0, 0, scale, offsetX, offsetY};
    cairo_t* cr = cairo_create(surface);
    DisplayObject* at = stage.dragged();
    // The root has no parent and so is never drawn as a layer.
    copied_ = at && at->parent() && drawLayers(stage, *at, view, width, height);
    if (copied_) {
        const DragLayers& d = *layers_;
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, d.under.s, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // The object inside the stage and every clip above it, moved by whole pixels.
        cairo_save(cr);
        cairo_matrix_t cm = cairoMatrix(view);
        cairo_set_matrix(cr, &cm);
        cairo_rectangle(cr, 0, 0, stage.width(), stage.height());
        cairo_clip(cr);
        // The object's layer was drawn without its ancestors' clips, so they are applied now,
        // where they stand in this frame. Each one narrows the clip further, so their order does
        // not matter.
        for (DisplayObject* p = at->parent(); p; p = p->parent()) {
            auto* sp = dynamic_cast<Sprite*>(p);
            if (!sp || !sp->clipRect()) continue;
            cm = cairoMatrix(view * sp->stageMatrix());
            cairo_set_matrix(cr, &cm);
            const Rect& r = *sp->clipRect();
            cairo_rectangle(cr, r.x, r.y, r.w, r.h);
            cairo_clip(cr);
        }
        // The layer is placed in output pixels. The clips already set are not affected by the
        // change of matrix.
        cairo_identity_matrix(cr);
        Matrix now = view * at->stageMatrix();
        // Measured from where the layer was drawn, not from the last frame, so rounding errors do
        // not add up: from 100.25 to 112.9 is 12.65, a shift of 13.
        const double dx = std::round(now.tx - d.drawn.tx), dy = std::round(now.ty - d.drawn.ty);
        cairo_set_source_surface(cr, d.object.s, d.left + dx, d.top + dy);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_surface(cr, d.over.s, 0, 0);
        cairo_paint(cr);
    } else {
        // An in-place frame drops the layers, so their memory is not held once the drag is over.
        layers_.reset();
        paintBase(cr, stage, view, letterbox_, background_);
        if (auto root = stage.root()) drawObject(cr, *root, false);
    }
    // Noted after the drawing, for the next frame's test of whether the stage has stood still.
    lastChanges_ = stage.changes();
    lastStage_ = stage.mailbox();
    finish(cr);
    // Cairo may hold drawing back; the flush makes sure it has reached the caller's pixels.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

bool writeStagePng(Stage& stage, const std::string& file, double scale) {
    if (!(scale > 0)) scale = 1;
    // At least one pixel each way: a stage 10 wide at scale 0.01 would round to 0.
    int w = std::max(1, static_cast<int>(std::lround(stage.width() * scale)));
    int h = std::max(1, static_cast<int>(std::lround(stage.height() * scale)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        trace("shot: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " picture");
        cairo_surface_destroy(s);
        return false;
    }
    cairo_surface_flush(s);
    // A new renderer has the default background, whatever colour another one was given.
    Renderer r;
    r.render(stage, cairo_image_surface_get_data(s), w, h, cairo_image_surface_get_stride(s), scale, 0, 0);
    // The renderer wrote through a second surface over the same memory, so this one must be told
    // that its pixels changed before it is saved.
    cairo_surface_mark_dirty(s);
    cairo_status_t st = cairo_surface_write_to_png(s, file.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        trace("shot: cannot write " + file + ": " + cairo_status_to_string(st));
        return false;
    }
    return true;
}
