// A scrolling strip of thumbnail tiles, one per entry of a data list: the entry's movie file
// shrunk to a thumbnail over its caption. The pointer picks a tile (ItemClick on the list),
// drags the strip, or turns the wheel over it.
#pragma once

#include "common/display.h"
#include "common/text.h"
#include "common/work_pool.h"

#include <memory>
#include <string>
#include <vector>

// One entry of a list's data: the caption, the movie file the thumbnail shows (relative to the
// program's folder) and the entry's own number, handed back unchanged in the item click.
struct TileEntry {
    std::string label;
    std::string source;
    int imgID = 0;
};

struct TileLayout {
    bool vertical = false;                       // tiles one under another, else side by side
    double viewWidth = 800, viewHeight = 200;    // the visible strip; tiles outside it are clipped
    double thumbWidth = 120, thumbHeight = 160;  // a thumbnail's box; the picture fits inside it
    double captionHeight = 30;                   // below the thumbnail
    double padding = 8;                          // around the thumbnail and caption, inside the tile
    double gap = 10;                             // between tiles, and before the first
    TextStyle caption{"Arial", 16, false, 0x000066};
    // Thumbnails are decoded at the box size times this, for screens that show the list enlarged.
    double thumbnailScale = 1;
};

class ThumbnailTile;

// Raised on the list as ItemClick: a press and a release on the same tile with no drag of the
// strip between them. The clicked tile becomes the selected one before the listeners run.
struct ItemClickEvent : Event {
    int itemIndex = -1;                     // the tile's position
    std::shared_ptr<const TileEntry> item;  // a copy of its entry (valid after a rebind)
};
// The item click an event is, or null.
inline const ItemClickEvent* asItemClick(const Event& e) { return dynamic_cast<const ItemClickEvent*>(&e); }

// Thumbnails are read in order of need: the tiles in view first, then those a screenful either
// way; the others only once the strip scrolls toward them. A tile that leaves that reach before its
// read starts is dropped from the queue, and asked for again when it comes back.
class TileList : public Sprite {
public:
    TileList();
    ~TileList() override;

    void setLayout(const TileLayout& layout);
    const TileLayout& layout() const { return layout_; }

    // Binds the data: one tile per entry, in order. Binding entries again keeps the thumbnails
    // already made for the same sources, the selection (when still in range) and the scroll.
    void setDataProvider(const std::vector<TileEntry>& entries);
    const std::vector<TileEntry>& dataProvider() const { return entries_; }
    size_t length() const { return entries_.size(); }

    // -1 for none. Setting it neither scrolls nor raises an event.
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    // Scroll offset along the strip, from 0 to maxScroll(), in the list's own pixels.
    double scrollPosition() const { return scroll_; }
    void setScrollPosition(double pos);
    double maxScroll() const;
    // Scrolls the least that shows the whole tile.
    void scrollToIndex(int index);

    // Whether any of the tile at a position is within the visible strip at the present scroll.
    bool inView(int index) const { return reach(index) == 0; }

    // The tile at a position, or null. Tiles are named "tile_<index>" under the child "strip".
    ThumbnailTile* tileAt(int index) const;

    // How far (stage pixels) a press may move before it drags the strip instead of picking a tile.
    static constexpr double kDragThreshold = 8;

    Rect localBounds() override;

protected:
    void afterCreate() override;

private:
    struct Press;
    void relayout();
    void updateRequests();
    // 0 in view, 1 within a screenful of it either way, 2 farther.
    int reach(int index) const;
    void onPointerDown(Event& e);
    void onWheel(Event& e);
    void released(Point stagePoint, DisplayObject* hit);
    int indexOfTile(DisplayObject* o) const;

    TileLayout layout_;
    std::vector<TileEntry> entries_;
    std::vector<Ptr<ThumbnailTile>> tiles_;
    Ptr<Shape> backdrop_;
    Ptr<Sprite> strip_;
    int selected_ = -1;
    double scroll_ = 0;
    std::unique_ptr<Press> press_;
};

// One tile: the thumbnail (a calm placeholder while it loads or when its file can't be read),
// its caption, and the selection look.
class ThumbnailTile : public Sprite {
public:
    ~ThumbnailTile() override;
    enum class State { Loading, Shown, Failed };
    State state() const { return state_; }
    // Whether its thumbnail has been asked for (and not dropped since).
    bool requested() const { return requested_; }
    const std::string& source() const { return source_; }
    bool selected() const { return selected_; }
    const Ptr<TextObject>& caption() const { return caption_; }

private:
    friend class TileList;
    void build(const TileLayout& l, const TileEntry& e);
    void setSelected(bool s);
    void showThumbnail(std::shared_ptr<const Image> img);
    void fail();
    void want(WorkUrgency urgency);
    void forget();

    TileLayout layout_;
    std::string source_;
    State state_ = State::Loading;
    bool selected_ = false;
    bool requested_ = false;
    std::shared_ptr<WorkLane> lane_ = std::make_shared<WorkLane>(WorkUrgency::Later);
    Ptr<Shape> frame_;
    Ptr<Shape> placeholder_;
    Ptr<Picture> picture_;
    Ptr<TextObject> caption_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // thumbnail jobs hold it weakly
};
