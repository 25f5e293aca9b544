/*
 * A data list becomes a row of tiles inside one strip sprite, and scrolling moves that strip under
 * a fixed clip. Changes of layout, data or scroll all end in setScrollPosition(), which clamps the
 * offset and then has updateRequests() ask for thumbnails near the view and drop those far off.
 * Finished pictures come back to the tile through a callback that holds it weakly. Pointer input
 * runs through one Press record, which ends either as a drag or as a click that selects a tile and
 * raises ItemClick. Entries and tiles are kept parallel, so one index serves both.
 */
#include "common/tile_list.h"

#include "common/stage.h"
#include "common/thumbnail.h"

#include <algorithm>
#include <cmath>

namespace {

// Calm colours: the strip must not compete with the page it leads to.
constexpr uint32_t kBackdrop = 0xFFF3F5F8;
constexpr uint32_t kBackdropEdge = 0xFFD5DBE3;
constexpr uint32_t kTileFill = 0xFFFFFFFF;
constexpr uint32_t kTileEdge = 0xFFC3CBD6;
constexpr uint32_t kSelectedFill = 0xFFDDE9F8;
constexpr uint32_t kSelectedEdge = 0xFF1F5FAF;
constexpr uint32_t kPlaceholderFill = 0xFFECEFF3;
constexpr uint32_t kPlaceholderEdge = 0xFFD0D6DE;
constexpr uint32_t kPlaceholderLine = 0xFFDCE1E7;

double tileWidth(const TileLayout& l) { return l.thumbWidth + 2 * l.padding; }
double tileHeight(const TileLayout& l) { return l.thumbHeight + l.captionHeight + 2 * l.padding; }
// The distance from one tile's start to the next. With the default layout a tile is 136 by 206, so
// the step is 146 side by side and 216 when vertical.
double tileStep(const TileLayout& l) { return (l.vertical ? tileHeight(l) : tileWidth(l)) + l.gap; }

}  // namespace

// Lives from a pointer down until its release or loss; a null press_ means no press is under way.
struct TileList::Press {
    // Stays -1 when the press lands beside the tiles; such a press can still drag but never
    // clicks.
    int tile = -1;
    // In the list's own space, to measure the scroll, whereas startStage is in stage space, to
    // measure the drag threshold.
    Point startLocal;
    Point startStage;
    double startScroll = 0;
    bool dragging = false;
    uint64_t follow = 0;
};

// ---- ThumbnailTile

void ThumbnailTile::build(const TileLayout& l, const TileEntry& e) {
    // Also resets a tile that was built before: children are dropped and the state returns to
    // Loading. The layout must already be clamped, as setLayout() leaves it.
    layout_ = l;
    source_ = e.source;
    removeAllChildren();
    frame_ = create<Shape>();
    placeholder_ = create<Shape>();
    const double p = l.padding, w = l.thumbWidth, h = l.thumbHeight;
    placeholder_->rect(p, p, w, h, {kPlaceholderFill, 0, kPlaceholderEdge, 1}, 3);
    // A few faint lines: a page still to come, not an error.
    for (int i = 1; i <= 4; ++i) {
        // The lines sit at 0.35, 0.5, 0.65 and 0.8 of the box height, the last one shorter, like
        // the end of a paragraph.
        double y = p + h * (0.2 + 0.15 * i);
        double len = w * (i == 4 ? 0.4 : 0.64);
        placeholder_->rect(p + w * 0.18, y, len, std::max(2.0, h * 0.025), {kPlaceholderLine}, 1);
    }
    picture_ = create<Picture>();
    picture_->setVisible(false);
    TextParagraph para;
    para.align = Align::Centre;
    para.spans.push_back({e.label, l.caption.family, l.caption.size, l.caption.bold, l.caption.colour});
    // One line, shrunk to the tile's width when a caption is long, centred under the thumbnail.
    caption_ = create<TextObject>(TextKind::Point);
    caption_->addParagraph(std::move(para));
    const double cw = caption_->width(), ch = caption_->height();
    // A caption 160 wide over a 120 wide thumbnail is scaled by 0.75; a shorter one keeps its
    // size. The centring below must use the scaled size.
    const double fit = cw > w ? w / cw : 1;
    caption_->setScale(fit);
    caption_->at(p + (w - cw * fit) / 2, p + h + std::max(0.0, (l.captionHeight - ch * fit) / 2));
    // Children paint in this order, so the frame has to come first to lie behind the rest.
    addChild(frame_);
    addChild(placeholder_);
    addChild(picture_);
    addChild(caption_);
    state_ = State::Loading;
    // Draws the frame, which is still an empty shape here, in the look the tile already had.
    setSelected(selected_);
}

// Before build() there is no frame, so only the flag is kept and build() applies it later.
void ThumbnailTile::setSelected(bool s) {
    selected_ = s;
    if (!frame_) return;
    // Redrawn in place: the shape keeps its place in the paint order.
    auto fresh = create<Shape>();
    const double w = tileWidth(layout_), h = tileHeight(layout_);
    if (s)
        fresh->rect(2, 2, w - 4, h - 4, {kSelectedFill, 0, kSelectedEdge, 4}, 8);
    else
        fresh->rect(0.5, 0.5, w - 1, h - 1, {kTileFill, 0, kTileEdge, 1}, 8);
    removeChild(frame_);
    frame_ = fresh;
    addChildAt(frame_, 0);
}

// Stops the work queued for this tile. Jobs watch alive_, which expires with the tile's members,
// so a result already posted is discarded.
ThumbnailTile::~ThumbnailTile() { WorkPool::shared().cancel(lane_); }

// Clearing requested_ lets want() ask again later. Tiles already shown or failed are left as they
// are.
void ThumbnailTile::forget() {
    if (!requested_ || state_ != State::Loading) return;
    WorkPool::shared().cancel(lane_);
    requested_ = false;
}

void ThumbnailTile::want(WorkUrgency urgency) {
    // Set before the early return, so a tile already waiting changes its urgency as the strip
    // scrolls.
    lane_->setUrgency(urgency);
    if (requested_ || state_ != State::Loading) return;
    requested_ = true;
    Stage* s = stage();
    // A tile that is not on a stage falls back to the active mailbox.
    auto box = s ? s->mailbox() : Stage::activeMailbox();
    if (!box) {
        trace("thumbnail: \"" + source_ + "\" not loaded: there is no stage");
        fail();
        return;
    }
    const double scale = layout_.thumbnailScale > 0 ? layout_.thumbnailScale : 1;
    // Rounded up so the decoded picture is not smaller than the box: 33 at a scale of 1.1 asks for
    // 37 pixels.
    int pw = std::max(1, int(std::ceil(layout_.thumbWidth * scale)));
    int ph = std::max(1, int(std::ceil(layout_.thumbHeight * scale)));
    WeakPtr<DisplayObject> self = weak_from_this();
    std::string source = source_;
    loadThumbnail(lane_, box, source_, pw, ph, alive_,
                  [self, source](std::shared_ptr<const Image> img, const std::string& error) {
                      auto strong = self.lock();
                      if (!strong) return;
                      auto* tile = static_cast<ThumbnailTile*>(strong.get());
                      // A tile built again for another file must not take the picture of the old
                      // one.
                      if (tile->source_ != source) return;
                      if (img) {
                          tile->showThumbnail(std::move(img));
                      } else {
                          trace("thumbnail: cannot show \"" + source + "\": " + error);
                          tile->fail();
                      }
                  });
}

void ThumbnailTile::showThumbnail(std::shared_ptr<const Image> img) {
    const double p = layout_.padding, bw = layout_.thumbWidth, bh = layout_.thumbHeight;
    // Not capped at 1, so a small picture is enlarged to the box. One of 240 by 160 in a 120 by
    // 160 box gets s = 0.5, becomes 120 by 80 and sits 40 below the box's top.
    double s = std::min(bw / img->width, bh / img->height);
    double w = img->width * s, h = img->height * s;
    // Moves img away, so the size had to be worked out above.
    picture_->setImage(std::move(img));
    picture_->setSize(w, h);
    picture_->setPosition(p + (bw - w) / 2, p + (bh - h) / 2);
    picture_->setVisible(true);
    placeholder_->setVisible(false);
    state_ = State::Shown;
}

// Failed is final for want(), which acts only while Loading; the file is not tried again until the
// tile is rebuilt.
void ThumbnailTile::fail() {
    picture_->setVisible(false);
    placeholder_->setVisible(true);
    state_ = State::Failed;
}

// ---- TileList

TileList::TileList() = default;
// Defined here because destroying press_ needs the full Press type, which the header only
// declares.
TileList::~TileList() = default;

void TileList::afterCreate() {
    backdrop_ = create<Shape>();
    strip_ = create<Sprite>();
    strip_->setName("strip");
    addChild(backdrop_);
    addChild(strip_);
    addEventListener(EventType::PointerDown, this, &TileList::onPointerDown);
    addEventListener(EventType::Wheel, this, &TileList::onWheel);
    setLayout(layout_);
}

// Tiles take their measures when built, so a new layout discards them all and binds the same
// entries again. Thumbnails are then requested anew, while the selection and the scroll offset
// carry over.
void TileList::setLayout(const TileLayout& l) {
    layout_ = l;
    // With the bound as first argument, max() also turns a NaN into the bound.
    layout_.viewWidth = std::max(1.0, l.viewWidth);
    layout_.viewHeight = std::max(1.0, l.viewHeight);
    layout_.thumbWidth = std::max(1.0, l.thumbWidth);
    layout_.thumbHeight = std::max(1.0, l.thumbHeight);
    layout_.captionHeight = std::max(0.0, l.captionHeight);
    layout_.padding = std::max(0.0, l.padding);
    layout_.gap = std::max(0.0, l.gap);
    auto fresh = create<Shape>();
    fresh->rect(0, 0, layout_.viewWidth, layout_.viewHeight, {kBackdrop, 0, kBackdropEdge, 1});
    removeChild(backdrop_);
    backdrop_ = fresh;
    addChildAt(backdrop_, 0);
    setClipRect({0, 0, layout_.viewWidth, layout_.viewHeight});
    // Moved out because an empty entries_ and tiles_ leave setDataProvider() nothing to reuse,
    // which forces fresh tiles.
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& t : tiles_) strip_->removeChild(t);
    tiles_.clear();
    setDataProvider(entries);
}

void TileList::setDataProvider(const std::vector<TileEntry>& entries) {
    std::vector<Ptr<ThumbnailTile>> tiles;
    tiles.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const TileEntry& e = entries[i];
        // Reuse goes by position: binding A, B, C after A, B keeps two tiles and builds one, but
        // binding B alone after A, B builds a new tile for it. A change of imgID alone keeps the
        // tile, since the number is read from entries_.
        if (i < tiles_.size() && i < entries_.size() && entries_[i].source == e.source &&
            entries_[i].label == e.label) {
            tiles.push_back(tiles_[i]);
            continue;
        }
        auto t = create<ThumbnailTile>();
        t->setName("tile_" + std::to_string(i));
        t->build(layout_, e);
        tiles.push_back(t);
    }
    for (size_t i = entries.size(); i < tiles_.size(); ++i) strip_->removeChild(tiles_[i]);
    // Tiles replaced at the same position leave the strip before tiles_ is overwritten, while both
    // lists are still at hand.
    for (size_t i = 0; i < tiles.size() && i < tiles_.size(); ++i)
        if (tiles_[i] != tiles[i]) strip_->removeChild(tiles_[i]);
    entries_ = entries;
    tiles_ = std::move(tiles);
    for (size_t i = 0; i < tiles_.size(); ++i) strip_->addChildAt(tiles_[i], i);
    if (selected_ >= int(entries_.size())) selected_ = -1;
    // New tiles start unselected, so the look is applied again to the whole row.
    for (size_t i = 0; i < tiles_.size(); ++i) tiles_[i]->setSelected(int(i) == selected_);
    relayout();
}

// Across the strip a tile is centred, or set at 0 when it is larger than the view. The closing
// call clamps the old offset to the new length and refreshes the requests.
void TileList::relayout() {
    const double tw = tileWidth(layout_), th = tileHeight(layout_), step = tileStep(layout_);
    for (size_t i = 0; i < tiles_.size(); ++i) {
        double along = layout_.gap + double(i) * step;
        if (layout_.vertical)
            tiles_[i]->setPosition(std::max(0.0, (layout_.viewWidth - tw) / 2), along);
        else
            tiles_[i]->setPosition(along, std::max(0.0, (layout_.viewHeight - th) / 2));
    }
    setScrollPosition(scroll_);
}

double TileList::maxScroll() const {
    // Counts the gap before the first tile and one after each. Ten default tiles take 10 + 10 *
    // 146 = 1470, which leaves 670 to scroll in a view of 800.
    double extent = layout_.gap + double(tiles_.size()) * tileStep(layout_);
    double view = layout_.vertical ? layout_.viewHeight : layout_.viewWidth;
    return std::max(0.0, extent - view);
}

void TileList::setScrollPosition(double pos) {
    // clamp() would let a NaN through; infinities also go to 0 rather than to the end.
    if (!std::isfinite(pos)) pos = 0;
    scroll_ = std::clamp(pos, 0.0, maxScroll());
    if (layout_.vertical)
        strip_->setPosition(0, -scroll_);
    else
        strip_->setPosition(-scroll_, 0);
    updateRequests();
}

int TileList::reach(int index) const {
    const double step = tileStep(layout_), view = layout_.vertical ? layout_.viewHeight : layout_.viewWidth;
    // Both are relative to the view's near edge. By default at scroll 0, tile 5 spans 740 to 876
    // and is in view, tile 6 starts at 886 and gives 1, and tile 11 starts at 1616, past twice the
    // view, and gives 2.
    const double start = layout_.gap + double(index) * step - scroll_, end = start + step - layout_.gap;
    if (end > 0 && start < view) return 0;
    return end > -view && start < 2 * view ? 1 : 2;
}

void TileList::updateRequests() {
    for (size_t i = 0; i < tiles_.size(); ++i) {
        switch (reach(int(i))) {
            case 0: tiles_[i]->want(WorkUrgency::Soon); break;
            case 1: tiles_[i]->want(WorkUrgency::Later); break;
            default: tiles_[i]->forget();
        }
    }
}

void TileList::scrollToIndex(int index) {
    if (index < 0 || index >= int(tiles_.size())) return;
    const double step = tileStep(layout_);
    double start = layout_.gap + index * step, end = start + step - layout_.gap;
    double view = layout_.vertical ? layout_.viewHeight : layout_.viewWidth;
    // The gap beside the tile is brought into view as well. From scroll 0 in the default layout,
    // tile 6 ends at 1022, so the strip moves to 1022 + 10 - 800 = 232.
    if (start - layout_.gap < scroll_)
        setScrollPosition(start - layout_.gap);
    else if (end + layout_.gap > scroll_ + view)
        setScrollPosition(end + layout_.gap - view);
}

void TileList::setSelectedIndex(int index) {
    // An index out of range clears the selection instead of being ignored.
    if (index < -1 || index >= int(tiles_.size())) index = -1;
    if (index == selected_) return;
    if (selected_ >= 0) tiles_[selected_]->setSelected(false);
    selected_ = index;
    if (selected_ >= 0) tiles_[selected_]->setSelected(true);
}

ThumbnailTile* TileList::tileAt(int index) const {
    return index >= 0 && index < int(tiles_.size()) ? tiles_[index].get() : nullptr;
}

// The view's size, however long the strip is.
Rect TileList::localBounds() { return {0, 0, layout_.viewWidth, layout_.viewHeight}; }

// Climbs from whatever was hit, such as a caption, to the direct child of the strip. Null or the
// backdrop gives -1.
int TileList::indexOfTile(DisplayObject* o) const {
    for (; o && o != this; o = o->parent())
        if (o->parent() == strip_.get())
            for (size_t i = 0; i < tiles_.size(); ++i)
                if (tiles_[i].get() == o) return int(i);
    return -1;
}

void TileList::onPointerDown(Event& e) {
    Stage* s = stage();
    if (!s) return;
    // A press still open is ended before press_ is replaced, because its callbacks would otherwise
    // act on the new record.
    if (press_) s->stopFollow(press_->follow);
    press_ = std::make_unique<Press>();
    press_->tile = indexOfTile(e.target);
    press_->startStage = {e.stageX, e.stageY};
    press_->startLocal = stageToLocal(press_->startStage);
    press_->startScroll = scroll_;
    // The callbacks hold the list weakly, so it may be destroyed in the middle of a drag.
    WeakPtr<DisplayObject> weak = weak_from_this();
    Stage::PointerFollow f;
    f.moved = [weak](Point at) {
        auto strong = weak.lock();
        auto* self = static_cast<TileList*>(strong.get());
        if (!self || !self->press_) return;
        Press& p = *self->press_;
        // Once set, dragging stays set, so returning to the start does not turn a drag back into a
        // click. A move of 6 by 6 is about 8.5 and drags; exactly 8 does not.
        if (!p.dragging && std::hypot(at.x - p.startStage.x, at.y - p.startStage.y) <= kDragThreshold) return;
        p.dragging = true;
        Point now = self->stageToLocal(at);
        double moved = self->layout_.vertical ? now.y - p.startLocal.y : now.x - p.startLocal.x;
        // Measured from the press rather than from the last move, so clamping at an end adds up no
        // error. Starting at 200, a pointer 50 to the left gives 250.
        if (std::isfinite(moved)) self->setScrollPosition(p.startScroll - moved);
    };
    f.released = [weak](Point at, DisplayObject* hit) {
        if (auto strong = weak.lock()) static_cast<TileList*>(strong.get())->released(at, hit);
    };
    f.lost = [weak] {
        if (auto strong = weak.lock()) static_cast<TileList*>(strong.get())->press_.reset();
    };
    press_->follow = s->followPointer(std::static_pointer_cast<DisplayObject>(shared_from_this()), std::move(f));
}

void TileList::released(Point at, DisplayObject* hit) {
    // Taken out first, so the press is over on each path below and listeners find none open.
    auto press = std::move(press_);
    if (!press || press->dragging || press->tile < 0) return;
    // The hit is looked up among the present tiles, so a match also proves the index valid for
    // entries_, even after a rebind during the press.
    if (indexOfTile(hit) != press->tile) return;
    const int index = press->tile;
    setSelectedIndex(index);
    ItemClickEvent e;
    e.type = EventType::ItemClick;
    e.target = this;
    e.stageX = at.x;
    e.stageY = at.y;
    e.itemIndex = index;
    e.item = std::make_shared<const TileEntry>(entries_[index]);
    // Kept last: a listener may rebind the data, and nothing of the list is used afterwards.
    dispatchLocal(e);
}

void TileList::onWheel(Event& e) {
    // Without this, setScrollPosition() would take a bad delta as a jump to the start.
    if (!std::isfinite(e.wheelDelta)) return;
    // One unit of delta is one tile, and a positive one scrolls back toward the first.
    setScrollPosition(scroll_ - e.wheelDelta * tileStep(layout_));
}
