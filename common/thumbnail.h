// Thumbnails of movie files: read and shrunk in the background, only the small copy kept.
#pragma once

#include "stage.h"

#include <functional>
#include <memory>
#include <string>

// The picture a thumbnail shows: the movie's picture "page", or its first one.
inline constexpr const char* kThumbnailPicture = "page";

using ThumbnailDone = std::function<void(std::shared_ptr<const Image> picture, const std::string& error)>;

// Reads the movie file at `source` (relative to the program's folder) on a background thread and
// shrinks its picture to fit within maxWidth by maxHeight pixels, keeping its aspect; a smaller
// picture is kept as it is. `done` runs on the main thread at the start of a frame, with the
// picture, or with null and the reason. The job is skipped, and `done` never runs, once `owner`
// has expired. Counted among the stage's loads under way while it runs.
void loadThumbnail(const std::shared_ptr<Stage::Mailbox>& mailbox, const std::string& source, int maxWidth,
                   int maxHeight, std::weak_ptr<const void> owner, ThumbnailDone done);

// The shrinking alone (any thread): null when the picture is unusable.
std::shared_ptr<Image> shrinkToFit(const Image& picture, int maxWidth, int maxHeight);
