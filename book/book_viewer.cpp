/*
 * Builds the book screen and drives it. The constructors place the children, and the viewer's
 * frame script then sets the start state, fills imageDP from the page list and connects the
 * listeners. Tiles, next and previous all change currentImageID and end in showEntry, which loads
 * that entry's file and shows its title. Zooming and dragging touch only the scale and position of
 * imageHolder, so both carry over from one page to the next until the reset button is pressed.
 */
#include "book/book_viewer.h"

#include "common/fonts.h"
#include "common/kit.h"
#include "common/stage.h"
#include "settings/settings.h"

#include <cmath>

namespace {

// The page list: each page file once, in order, with its title.
const char* const kPageList =
    "<photos><image title=' ص مقدمة الوحدة'>1.umv</image><image title='ص 52'>2.umv</image>"
    "<image title=' ص 53'>3.umv</image><image title='ص 54'>4.umv</image>"
    "<image title='ص 55'>5.umv</image><image title='ص 56'>6.umv</image>"
    "<image title='ص 57'>7.umv</image><image title='ص 58'>8.umv</image>"
    "<image title='ص 59'>9.umv</image><image title='ص 60'>10.umv</image>"
    "<image title='ص 61'>11.umv</image><image title='ص 62'>12.umv</image>"
    "<image title='ص 63'>13.umv</image><image title='ص 64'>14.umv</image>"
    "<image title='ص 65'>15.umv</image><image title='ص 66'>16.umv</image>"
    "<image title='ص 67'>17.umv</image><image title='ص 68'>18.umv</image>"
    "<image title='ص 69'>19.umv</image><image title='ص 70'>20.umv</image>"
    "<image title='ص 71'>21.umv</image><image title='ص 72'>22.umv</image>"
    "<image title='ص 73'>23.umv</image><image title='ص 74'>24.umv</image>"
    "<image title='ص 75'>25.umv</image><image title='ص 76'>26.umv</image>"
    "<image title='ص 77'>27.umv</image><image title='ص 78'>28.umv</image>"
    "<image title='ص 79'>29.umv</image><image title='ص 80'>30.umv</image>"
    "<image title='ص 81'>31.umv</image><image title='ص 82'>32.umv</image>"
    "<image title='ص 83'>33.umv</image><image title='ص 84'>34.umv</image>"
    "<image title='ص 85'>35.umv</image><image title='ص 86'>36.umv</image>"
    "<image title='ص 87'>37.umv</image><image title='ص 88'>38.umv</image>"
    "<image title='ص 89'>39.umv</image><image title='ص 90'>40.umv</image>"
    "<image title='ص 91'>41.umv</image><image title='ص 92'>42.umv</image>"
    "<image title='ص 93'>43.umv</image><image title='ص 94'>44.umv</image>"
    "<image title='ص 95'>45.umv</image></photos>";

constexpr double kStartScale = 2.8;
constexpr double kStartX = 400, kStartY = 250;
// The limits are tested before a step is taken, so the zoom passes them once. From 2.8 it climbs
// 3.3, 3.8, 4.3, 4.8 and ends at 5.3; downwards it goes 2.3, 1.8 and ends at 1.3.
constexpr double kZoomStep = 0.5;
constexpr double kZoomInBelow = 5, kZoomOutAbove = 1.5;
// Limits for the holder's origin, the page's top-left corner, whatever the zoom; they do not hold
// the page's other edges.
constexpr double kMinX = 100, kMaxX = 700, kMinY = 100, kMaxY = 600;
constexpr double kFadeSeconds = 0.25;

// Layout in the viewer's pixels. The page at the start-up zoom covers x 400 to 1195 and y 250
// to 1376; the tiles stand left of it, the title and the buttons right of it, the header above.
constexpr double kTilesX = 18, kTilesY = 24, kTilesW = 364, kTilesH = 1340;
// Middle of the title and of the button columns. With 190-wide buttons and 16 to each side of it,
// the left column covers x 1410 to 1600 and the right one 1632 to 1822.
constexpr double kControlsCentre = 1616;
// Middle of the page at the start-up zoom: 400 + 280 * 2.8 / 2 = 792.
constexpr double kHeaderCentre = 400 + book::kPageWidth * kStartScale / 2;
constexpr double kButtonSize = 190;
// Thumbnails are kept at the size they show at full screen on a 1920 x 1200 display (the book at
// half size, the stage at 1.5 times), so they are not blurred by scaling up; 45 of them stay loaded.
constexpr double kThumbnailScale = 0.5 * 1.5;

constexpr uint32_t kInk = 0x000066;
constexpr uint32_t kPlate = 0xFFFDF7E4, kPlateBottom = 0xFFF3E6C4, kPlateEdge = 0xFFB08D57;
constexpr uint32_t kLit = 0xFFE6EEFB, kLitBottom = 0xFFCFDDF5, kLitEdge = 0xFF4A6FB5;
constexpr uint32_t kIcon = 0xFF1F4E79;

enum class Icon { Next, Prev, ZoomIn, ZoomOut, Reset };

// A magnifying glass with its lens centred at (cx, cy).
void magnifier(Shape& s, double cx, double cy, double r, uint32_t colour) {
    s.ellipse(cx, cy, r, r, {0x00000000, 0, colour, 9});
    // On the diagonal, 0.72 of the radius along both axes is about 1.02 radii from the centre, so
    // the handle starts right at the rim of the lens.
    const double d = r * 0.72;
    s.polygon({{cx + d, cy + d - 6},
               {cx + d + 6, cy + d},
               {cx + r * 1.9 + 4, cy + r * 1.9 - 2},
               {cx + r * 1.9 - 2, cy + r * 1.9 + 4}},
              {colour, 0, colour, 8});
}

Ptr<Shape> iconShape(Icon icon, double w, double h, uint32_t colour) {
    auto s = create<Shape>();
    // Icons sit around 40% of the height, y 76 on a 190 plate, which leaves the lower part to the
    // caption at y 134. ZoomIn uses 60% instead, as its word stands above the icon.
    const double cx = w / 2, cy = h * 0.4;
    switch (icon) {
        case Icon::Next:  // forward in an Arabic book is leftwards
            s->polygon({{cx - 52, cy},
                        {cx + 4, cy - 46},
                        {cx + 4, cy - 18},
                        {cx + 50, cy - 18},
                        {cx + 50, cy + 18},
                        {cx + 4, cy + 18},
                        {cx + 4, cy + 46}},
                       {colour, 0, colour, 2});
            break;
        case Icon::Prev:
            s->polygon({{cx + 52, cy},
                        {cx - 4, cy - 46},
                        {cx - 4, cy - 18},
                        {cx - 50, cy - 18},
                        {cx - 50, cy + 18},
                        {cx - 4, cy + 18},
                        {cx - 4, cy + 46}},
                       {colour, 0, colour, 2});
            break;
        case Icon::ZoomIn:
            // Both bars of the plus share the lens's centre (cx - 14, h * 0.6); move the lens and
            // they must move with it.
            magnifier(*s, cx - 14, h * 0.6, 22, colour);
            s->rect(cx - 28, h * 0.6 - 4, 28, 8, {colour});
            s->rect(cx - 18, h * 0.6 - 14, 8, 28, {colour});
            break;
        case Icon::ZoomOut:
            magnifier(*s, cx - 16, cy - 6, 34, colour);
            s->rect(cx - 36, cy - 11, 40, 10, {colour});
            break;
        case Icon::Reset:
            // A page in its frame: back to the whole page.
            s->rect(cx - 46, cy - 44, 92, 88, {0x00000000, 0, colour, 7}, 6);
            s->rect(cx - 24, cy - 28, 48, 56, {colour}, 3);
            break;
    }
    return s;
}

Ptr<Shape> plateShape(double w, double h, bool lit) {
    auto s = create<Shape>();
    // The shadow comes first so that the plate covers all of it but the strip at the right and
    // bottom. It reaches 4 and 6 pixels past w and h, outside the area that answers to the
    // pointer.
    s->rect(4, 6, w, h, {0x22203040}, 24);
    s->rect(0, 0, w, h, {lit ? kLit : kPlate, lit ? kLitBottom : kPlateBottom, lit ? kLitEdge : kPlateEdge, 3}, 24);
    return s;
}

// Centres the text on cx by its measured width, so captions of different lengths need no positions
// of their own; y is passed on unchanged.
Ptr<TextObject> label(const std::string& text, double cx, double y) {
    auto t = TextObject::point(text, {"Arial", 30, true, kInk}, Align::Centre);
    t->at(cx - t->width() / 2, y);
    return t;
}

// Every control alike: a plate under what the button shows, lit when the pointer is over it or
// presses it, with its icon, and answering over the whole plate; its top-left at (x, y).
void plateControl(StateButton& b, Icon icon, double x, double y, double iconDrop = 0) {
    const double w = kButtonSize, h = kButtonSize;
    auto at = [&](Ptr<DisplayObject> part, double dy = 0) {
        part->setPosition(x, y + dy);
        return part;
    };
    // The last argument is the place in the drawing order. Places 0, 1 and 2 push whatever the
    // button already holds upwards, so the face or caption must be added before this call to end
    // up on top of the plate.
    b.addToLooks(at(plateShape(w, h, false)), LookUp, 0);
    b.addToLooks(at(plateShape(w, h, true)), LookOver | LookDown, 1);
    b.addToLooks(at(iconShape(icon, w, h, kIcon), iconDrop), LookAllShown, 2);
    // Answers over the whole plate, though the part itself is in none of the shown looks. A button
    // that already has a hit area, such as zv_11, keeps it: hitTest accepts either.
    b.addToLooks(at(hitArea(0, 0, w, h)), LookHit);
}

Ptr<StateButton> control(Icon icon, const std::string& caption) {
    auto b = create<StateButton>();
    // The caption goes in first; plateControl then slides the plates and the icon in beneath it.
    b->addToLooks(label(caption, kButtonSize / 2, kButtonSize - 56), LookAllShown);
    plateControl(*b, icon, 0, 0);
    return b;
}

// Backdrop of the viewer under the page: its own paper and the tile column's well.
Ptr<Shape> backdrop() {
    auto s = create<Shape>();
    s->rect(0, 0, book::kWidth, book::kHeight, {0xFFF7F3E8, 0xFFEFE8D6, 0xFFC9D3E0, 2}, 28);
    s->rect(kTilesX - 6, kTilesY - 6, kTilesW + 12, kTilesH + 12, {0x18203040}, 22);
    return s;
}

// The title's plate: the title stands over the page, never on it.
Ptr<Shape> titlePlate() {
    auto s = create<Shape>();
    s->rect(kControlsCentre - 230, 250, 460, 104, {0xFFFFFFFF, 0xFFF4F7FC, 0xFF9FB6D3, 3}, 20);
    return s;
}

Ptr<TextObject> headerLine(const std::string& text, double y) {
    auto t = create<TextObject>(TextKind::Point);
    TextParagraph p = oneSpan(text, {"Arial", 18, true, 0x333333}, Align::Centre);
    p.lineHeight = 1.37272727;
    t->addParagraph(p);
    t->setMargins(2);
    // Shown at twice its size: the viewer itself shows at half size.
    t->setScale(2);
    // The line shows at twice its width, and half of that is one unscaled width, so taking off
    // width() puts its middle on kHeaderCentre.
    t->at(kHeaderCentre - t->width(), y);
    return t;
}

}  // namespace

// Makes only the word and its hit area, in a box of its own size. The plate and the magnifier are
// added by plateControl when the viewer places the button.
zv_11::zv_11() {
    registerFont("Font1_8");
    for (unsigned look : {LookUp, LookOver, LookDown}) {
        auto t = create<TextObject>(TextKind::Paragraph, kBoxWidth, kBoxHeight);
        TextParagraph p = oneSpan("zoom", {"Miriam Fixed", 55, false, 0x00cc00}, Align::Centre);
        p.lineHeight = 1.096;
        t->addParagraph(p);
        t->setMargins(2);
        addToLooks(t, look);
    }
    addToLooks(hitArea(0, 0, kBoxWidth, kBoxHeight), LookHit);
}

// Everything here is in page units, 280 by 400, and grows with the holder's scale. The placeholder
// is placed before the loader and so lies under it, staying visible until a page covers it.
PageHolder::PageHolder() {
    auto page = create<Shape>();
    const double w = book::kPageWidth, h = book::kPageHeight;
    page->rect(1.5, 2, w, h, {0x1E203040}, 2);
    page->rect(0, 0, w, h, {0xFFFFFEFA, 0xFFF6F2E8, 0xFFD8D0BE, 0.8}, 2);
    // Faint lines of text to come.
    for (int i = 0; i < 14; ++i) page->rect(w * 0.14, 70 + i * 20, w * (i % 4 == 3 ? 0.5 : 0.72), 3, {0xFFEEE8DA}, 1.5);
    page->rect(w * 0.3, 26, w * 0.4, 8, {0xFFE6DECB}, 3);
    placeWith(1, 1, "placeholder", typeid(Shape), [page] { return page; });
    // The viewer's frame script looks this child up by the name "imageLoader", so the two must
    // agree. Only files whose root class is kPageClass are accepted.
    place<Loader>(1, 1, "imageLoader", [](Loader& l) { l.accept({book::kPageClass}); });
}

// Describes the viewer's single frame. Children are placed from back to front: backdrop, header
// lines, page, tiles, title, buttons. The names given while placing must match those passed to
// bindChild at the end, because frame1 uses the bound fields without checking them.
BookViewer::BookViewer() : Clip(1) {
    // A page zoomed far never paints over the screen around the viewer.
    setClipRect({0, 0, book::kWidth, book::kHeight});
    registerFont("Font_6");
    registerFont("Font_7");

    title_txt = create<ScriptableText>(TextKind::Paragraph, 107.65, 28);
    {
        TextParagraph p = oneSpan("Image Title", {"AXtManal", 16, false, 0x000066}, Align::Centre);
        p.lineHeight = 1.45;
        title_txt->addParagraph(p);
        title_txt->setMargins(2);
        title_txt->setSingleLine(true);
        title_txt->setScale(2.5);
        // The box shows 107.65 * 2.5 = 269.125 wide, so half of that is taken off to centre it on
        // the plate, which starts 17 pixels higher.
        title_txt->setPosition(kControlsCentre - 107.65 * 2.5 / 2, 267);
    }
    auto name = headerLine(settings::publisherName, 24);
    auto centre = headerLine(settings::publisherCentre, 110);

    auto back = backdrop();
    placeWith(1, 1, "", typeid(Shape), [back] { return back; });
    // Under the page: zoomed near the top, the page covers them rather than they its text.
    placeWith(1, 1, "", typeid(TextObject), [name] { return name; });
    placeWith(1, 1, "", typeid(TextObject), [centre] { return centre; });
    place<PageHolder>(1, 1, "imageHolder");
    place<TileList>(1, 1, "imageTiles", [](TileList& t) {
        t.setPosition(kTilesX, kTilesY);
        TileLayout l;
        l.vertical = true;
        l.viewWidth = kTilesW;
        l.viewHeight = kTilesH;
        l.thumbWidth = 300;
        l.thumbnailScale = kThumbnailScale;
        // Keeps the page's proportions: 300 * 400 / 280 is about 428.6.
        l.thumbHeight = 300 * book::kPageHeight / book::kPageWidth;
        l.captionHeight = 52;
        l.padding = 12;
        l.gap = 14;
        l.caption = TextStyle{"Arial", 30, true, kInk};
        t.setLayout(l);
    });
    auto plate = titlePlate();
    placeWith(1, 1, "title_plate", typeid(Shape), [plate] { return plate; });
    auto title = title_txt;
    placeWith(1, 1, "title_txt", typeid(ScriptableText), [title] { return title; });

    const double leftX = kControlsCentre - kButtonSize - 16, rightX = kControlsCentre + 16;
    auto button = [this](const char* name, Icon icon, const char* caption, double x, double y) {
        // The inner lambda copies its values, so it can run after these locals are gone. The name
        // and caption pointers stay valid because the callers pass string literals.
        placeWith(1, 1, name, typeid(StateButton), [=] {
            auto b = control(icon, caption);
            b->setPosition(x, y);
            return Ptr<DisplayObject>(b);
        });
    };
    button("next_btn", Icon::Next, "التالية", leftX, 430);
    button("prev_btn", Icon::Prev, "السابقة", rightX, 430);
    // The "zoom" face over a plate like the others', the magnifier below the word.
    place<zv_11>(1, 1, "zoomin", [=](zv_11& b) {
        // The word's box is narrower than the plate, so the button is moved in by dx = (190 -
        // 149.7) / 2 = 20.15 and the plate moved back by as much. The plate's corner thus lands on
        // (leftX, 690), level with the zoom-out button, and the icon drops 14 further to clear the
        // word.
        const double dx = (kButtonSize - zv_11::kBoxWidth) / 2, dy = 4;
        b.setPosition(leftX + dx, 690 + dy);
        plateControl(b, Icon::ZoomIn, -dx, -dy, 14);
    });
    button("zoomout2", Icon::ZoomOut, "تصغير", rightX, 690);
    button("normals", Icon::Reset, "الصفحة كاملة", kControlsCentre - kButtonSize / 2, 950);

    bindChild("imageHolder", imageHolder);
    bindChild("imageTiles", imageTiles);
    bindChild("next_btn", next_btn);
    bindChild("prev_btn", prev_btn);
    bindChild("zoomin", zoomin);
    bindChild("zoomout2", zoomout2);
    bindChild("normals", normals);
    addFrameScript(1, &BookViewer::frame1);
}

// Order matters here: the loader must be found and imageDP emptied before fl_parseImageXML, which
// appends the entries and at once shows the first page. The listeners come last, when there is a
// list for them to work on.
void BookViewer::frame1() {
    transitionOn = true;
    transitionType = "Fade";
    hardcodedXML = kPageList;
    imageHolder->setScaleY(kStartScale);
    imageHolder->setScaleX(kStartScale);
    imageHolder->setY(kStartY);
    imageHolder->setX(kStartX);
    imageLoader = std::dynamic_pointer_cast<Loader>(imageHolder->childByName("imageLoader"));
    currentImageID = 0;
    imageDP.clear();
    imageList.load_string(hardcodedXML.c_str());
    fl_parseImageXML(imageList);

    imageTiles->addEventListener(EventType::ItemClick, this, &BookViewer::fl_tileClickHandler);
    next_btn->addEventListener(EventType::Click, this, &BookViewer::fl_nextButtonClick);
    prev_btn->addEventListener(EventType::Click, this, &BookViewer::fl_prevButtonClick);
    zoomin->addEventListener(EventType::Click, this, &BookViewer::fl_MouseClickHandler);
    imageHolder->addEventListener(EventType::PointerDown, this, &BookViewer::fl_MouseClickHandlermg);
    imageHolder->addEventListener(EventType::PointerUp, this, &BookViewer::fl_MouseClickHandlern);
    zoomout2->addEventListener(EventType::Click, this, &BookViewer::fl_MouseClickHandler_5);
    // Reset acts on the press, while the other buttons wait for a full click.
    normals->addEventListener(EventType::PointerDown, this, &BookViewer::fl_MouseClickHandlermr);
    stop();
}

void BookViewer::fl_parseImageXML(const pugi::xml_document& list) {
    int i = 0;
    for (pugi::xml_node image : list.document_element().children()) {
        // Text or comments between the elements are skipped without being counted, so each entry's
        // imgID equals its index in imageDP. The tile click relies on that.
        if (image.type() != pugi::node_element) continue;
        // A missing title gives an empty label. The first entry's source becomes "vondrik/1.umv".
        imageDP.push_back({image.attribute("title").value(), std::string(book::kPageFolder) + image.text().get(), i});
        ++i;
    }
    imageTiles->setDataProvider(imageDP);
    showEntry();
}

void BookViewer::showEntry() {
    const double i = currentImageID;
    // Written as a negation so that NaN is turned away as well as a negative index. With an empty
    // list every index fails one of the two tests, and the page and title stay as they are.
    if (!(i >= 0) || i >= double(imageDP.size())) return;
    const TileEntry& entry = imageDP[static_cast<size_t>(i)];
    if (imageLoader) imageLoader->load(URLRequest(entry.source));
    title_txt->setText(entry.label);
}

void BookViewer::fl_tileClickHandler(Event& e) {
    const ItemClickEvent* click = asItemClick(e);
    if (!click || !click->item) return;
    // The id is copied out before the tiles are given their data again, so nothing afterwards
    // depends on the clicked item. Unlike next and previous, a tile click changes the page without
    // a fade.
    currentImageID = click->item->imgID;
    imageTiles->setDataProvider(imageDP);
    showEntry();
}

void BookViewer::fl_nextSlide() {
    currentImageID += 1;
    // Wraps round: with 45 entries, 44 + 1 becomes 0. The fade is started before the new page is
    // requested.
    if (currentImageID >= double(imageDP.size())) currentImageID = 0;
    if (transitionOn) fl_doTransition();
    showEntry();
}

void BookViewer::fl_prevSlide() {
    currentImageID -= 1;
    // Going back from 0 gives -1, which becomes 44 with 45 entries. An empty list leaves -1, and
    // showEntry turns that away.
    if (currentImageID < 0) currentImageID = double(imageDP.size()) - 1;
    if (transitionOn) fl_doTransition();
    showEntry();
}

void BookViewer::fl_doTransition() {
    Stage* s = stage();
    // Off the stage there is nothing to run the fade; the caller still goes on to change the page.
    if (!s) return;
    if (transitionType == "Fade")
        s->fadeIn(imageHolder, kFadeSeconds);
    else
        trace("BookViewer: unknown transition \"" + transitionType + "\"");
}

void BookViewer::fl_MouseClickHandler(Event&) {
    // Only the vertical scale is tested, so both scales must be kept equal. The position is left
    // alone, and the page therefore grows right and down from its top-left corner.
    if (imageHolder->scaleY() < kZoomInBelow) {
        imageHolder->setScaleY(imageHolder->scaleY() + kZoomStep);
        imageHolder->setScaleX(imageHolder->scaleX() + kZoomStep);
    }
}

void BookViewer::fl_MouseClickHandler_5(Event&) {
    // The last step down is from 1.8 to 1.3; at 1.3 a click does nothing.
    if (imageHolder->scaleY() > kZoomOutAbove) {
        imageHolder->setScaleY(imageHolder->scaleY() - kZoomStep);
        imageHolder->setScaleX(imageHolder->scaleX() - kZoomStep);
    }
}

void BookViewer::fl_MouseClickHandlermr(Event&) {
    // The same four values that frame1 starts with; the current page stays.
    imageHolder->setScaleY(kStartScale);
    imageHolder->setScaleX(kStartScale);
    imageHolder->setY(kStartY);
    imageHolder->setX(kStartX);
}

// Pulls the holder's origin back into x 100 to 700 and y 100 to 600; an x of 850 becomes 700. Only
// the two drag handlers call it, so zooming never moves the page.
void BookViewer::keepWithinBounds() {
    if (imageHolder->x() > kMaxX) imageHolder->setX(kMaxX);
    if (imageHolder->x() < kMinX) imageHolder->setX(kMinX);
    if (imageHolder->y() > kMaxY) imageHolder->setY(kMaxY);
    if (imageHolder->y() < kMinY) imageHolder->setY(kMinY);
}

void BookViewer::fl_MouseClickHandlermg(Event&) {
    Stage* s = stage();
    if (!s) return;
    s->platform().setCursor(CursorStyle::Hand);
    // No limits are handed to the drag, so the page may leave the allowed range while it follows
    // the pointer and is brought back on release.
    s->startDrag(imageHolder);
    keepWithinBounds();
}

void BookViewer::fl_MouseClickHandlern(Event&) {
    Stage* s = stage();
    if (!s) return;
    s->platform().setCursor(CursorStyle::Auto);
    // The drag ends before the position is corrected, so the corrected place is the one that
    // stays.
    s->stopDrag();
    keepWithinBounds();
}

// Without assets, or without a usable picture, the page stays an empty clip, and in the holder the
// placeholder goes on showing.
BookPage::BookPage(std::shared_ptr<const MovieAssets> assets) : Clip(1), assets_(std::move(assets)) {
    if (!assets_) return;
    auto img = assets_->picture(book::kPagePicture);
    // Without a picture of the expected name, the first one in the file's collection is used.
    if (!img && !assets_->pictures.empty()) img = assets_->pictures.begin()->second;
    const double w = assets_->width, h = assets_->height;
    if (!img || img->width <= 0 || img->height <= 0 || !(w > 0) || !(h > 0)) {
        trace("BookPage: \"" + assets_->path + "\" has no page picture");
        return;
    }
    // Any scan fits: the picture keeps its shape and is centred in the page's box.
    const double scale = std::min(w / img->width, h / img->height);
    // Taking the smaller ratio keeps the whole picture inside. A 1000 x 1000 picture in a 280 x
    // 400 page gets min(0.28, 0.4) = 0.28, so it shows 280 x 280 at y (400 - 280) / 2 = 60.
    auto pic = create<Picture>(img);
    pic->setSize(img->width * scale, img->height * scale);
    pic->setPosition((w - img->width * scale) / 2, (h - img->height * scale) / 2);
    placeWith(1, 1, "page", typeid(Picture), [pic] { return pic; });
}
