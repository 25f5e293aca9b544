// Thumbnails of movie files: read and shrunk in the background, only the small copy kept.
#pragma once

#include "common/stage.h"
#include "common/work_pool.h"

#include <functional>
#include <memory>
#include <string>

// The pictures a thumbnail shows, the first the movie names: a small copy made for thumbnails,
// else the page; else the movie's first picture. Only that one picture is decoded.
inline constexpr const char* kThumbnailPicture = "thumb";
inline constexpr const char* kThumbnailPagePicture = "page";

using ThumbnailDone = std::function<void(std::shared_ptr<const Image> picture, const std::string& error)>;

// Reads the movie file at `source` (relative to the program's folder) on the work pool, in the
// owner's lane, and shrinks its picture to fit within maxWidth by maxHeight pixels, keeping its
// aspect; a smaller picture is kept as it is. Only a movie whose root class shows pictures and
// nothing else is shown. `done` runs on the main thread at the start of a frame, with the picture,
// or with null and the reason. The job is dropped, and `done` never runs, once `owner` has expired
// or the lane is cancelled. Counted among the stage's loads under way while it waits or runs.
void loadThumbnail(const std::shared_ptr<WorkLane>& lane, const std::shared_ptr<Stage::Mailbox>& mailbox,
                   const std::string& source, int maxWidth, int maxHeight, std::weak_ptr<const void> owner,
                   ThumbnailDone done);

// The shrinking alone (any thread): null when the picture is unusable.
std::shared_ptr<Image> shrinkToFit(const Image& picture, int maxWidth, int maxHeight);
