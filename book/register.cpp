/*
 * Ties the root class names to their makers: the viewer ignores its file's assets, while a page
 * keeps them for its picture.
 */
#include "book/register.h"

#include "book/book_viewer.h"

void registerBookClasses() {
    registerMovieClass(book::kViewerClass, [](const std::shared_ptr<const MovieAssets>&) {
        return Ptr<DisplayObject>(create<BookViewer>());
    });
    registerMovieClass(
        book::kPageClass,
        [](const std::shared_ptr<const MovieAssets>& assets) { return Ptr<DisplayObject>(create<BookPage>(assets)); },
        MovieKind::Pictures);
}
