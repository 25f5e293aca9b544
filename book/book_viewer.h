// The book movie's root sequence: the school book's pages one at a time, with their titles,
// thumbnail tiles, wrap-around next and previous with a fade, zoom and dragging of the page.
#pragma once

#include "common/button.h"
#include "common/clip.h"
#include "common/loader.h"
#include "common/text.h"
#include "common/tile_list.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace book {
// The viewer's own size; it shows clipped to it.
inline constexpr double kWidth = 2028, kHeight = 1388;
// A page's box in the holder's units; its top-left is the holder's origin.
inline constexpr double kPageWidth = 280, kPageHeight = 400;
// Page pictures hold this many pixels per unit of the page box: one picture pixel a screen pixel
// at the largest zoom (5.3, the book shown at half size) on a 1920 x 1200 screen (1.5 times the
// stage), so 1113 x 1590.
inline constexpr double kPagePixelsPerUnit = 5.3 * 0.5 * 1.5;
inline constexpr int kPageCount = 45;
inline constexpr const char* kPageFolder = "vondrik/";
// Root classes of the book movie and of its page files.
inline constexpr const char* kViewerClass = "BookViewer";
inline constexpr const char* kPageClass = "BookPage";
// Name of the picture a page file shows.
inline constexpr const char* kPagePicture = "page";
}  // namespace book

// The "zoom" face that one of the viewer's zoom buttons wears.
class zv_11 : public StateButton {
public:
    zv_11();
    static constexpr double kBoxWidth = 149.7, kBoxHeight = 158.75;
};

// The page holder: a calm placeholder page under the page loader, which shows the page file
// over it once it has loaded.
class PageHolder : public Clip {
public:
    PageHolder();
};

class BookViewer : public Clip {
public:
    BookViewer();

    // Placed children.
    Ptr<PageHolder> imageHolder;
    Ptr<Loader> imageLoader;  // the holder's child
    Ptr<TileList> imageTiles;
    Ptr<ScriptableText> title_txt;
    Ptr<StateButton> next_btn, prev_btn;
    Ptr<StateButton> zoomin, zoomout2, normals;

    bool transitionOn = false;
    std::string transitionType;
    std::string hardcodedXML;
    pugi::xml_document imageList;
    std::vector<TileEntry> imageDP;
    double currentImageID = 0;

    void fl_parseImageXML(const pugi::xml_document& list);
    void fl_tileClickHandler(Event& e);
    void fl_nextButtonClick(Event&) { fl_nextSlide(); }
    void fl_prevButtonClick(Event&) { fl_prevSlide(); }
    void fl_nextSlide();
    void fl_prevSlide();
    void fl_doTransition();

    void fl_MouseClickHandler(Event&);    // zoom in
    void fl_MouseClickHandlermg(Event&);  // drag start
    void fl_MouseClickHandlern(Event&);   // drag end
    void fl_MouseClickHandler_5(Event&);  // zoom out
    void fl_MouseClickHandlermr(Event&);  // zoom reset

private:
    void frame1();
    void showEntry();
    void keepWithinBounds();
};

// One page of the book: its picture, fitted into the page file's declared size.
class BookPage : public Clip {
public:
    explicit BookPage(std::shared_ptr<const MovieAssets> assets = nullptr);

private:
    std::shared_ptr<const MovieAssets> assets_;
};
