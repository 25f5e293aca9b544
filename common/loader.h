// Loads a movie file in the background and shows its root object.
#pragma once

#include "display.h"

#include <atomic>
#include <map>

// The pictures and facts a movie file carries.
struct MovieAssets {
    std::string rootClass;
    std::string path;  // relative path it was loaded from
    double width = 0, height = 0;
    std::map<std::string, std::shared_ptr<const Image>> pictures;
    std::shared_ptr<const Image> picture(const std::string& n) const {
        auto it = pictures.find(n);
        return it == pictures.end() ? nullptr : it->second;
    }
};

// Root classes that movie files may name, registered by the program at start-up.
using MovieFactory = std::function<Ptr<DisplayObject>(const std::shared_ptr<const MovieAssets>&)>;
void registerMovieClass(const std::string& name, MovieFactory make);
bool movieClassKnown(const std::string& name);

// Why a relative movie path may not be read (empty, absolute, "..", backslash, control
// characters), or empty when it may.
std::string moviePathRefusal(const std::string& url);

// Extension shared by every movie file.
inline constexpr const char* kMovieExtension = ".umv";

struct URLRequest {
    std::string url;  // relative to the program's folder
    explicit URLRequest(std::string u = {}) : url(std::move(u)) {}
};

// Reading and decoding run on a few shared worker threads; the result is handed to the stage's
// mailbox and attached on the main thread at the start of the next frame. A loader that is not on
// a stage when load() is called (made, loaded, then added) delivers to the stage alive then, and
// shows the result only if it is on a stage when the result arrives. A loader runs at most one
// read at a time; a cancelled read stops before its next picture. A loader that leaves the stage
// releases what it shows and cancels its load, as unload() does.
struct LoadLane;
class Loader : public Sprite {
public:
    enum class Status { Empty, Loading, Loaded, Failed };
    Loader();
    ~Loader() override;

    // Starts loading; what is shown goes at once and a load under way is cancelled. Empty and
    // absolute paths, ".." and backslashes are refused (status Failed, one trace line).
    void load(const URLRequest& request);
    // Removes what is shown and cancels a load under way.
    void unload();
    Status status() const { return status_; }
    Ptr<DisplayObject> content() const { return content_; }
    const std::string& url() const { return url_; }
    void leftStage() override;

private:
    void finish(uint64_t generation, std::shared_ptr<const MovieAssets> assets, std::string error);
    void cancel();
    Status status_ = Status::Empty;
    Ptr<DisplayObject> content_;
    std::string url_;
    uint64_t generation_ = 0;
    // Shared with the workers: the generation they may go on with, and whether one is reading.
    std::shared_ptr<LoadLane> lane_;
};

// What the workers do, for tests and benchmarks that watch a load's progress. Called on a worker
// thread; `loader` tells loaders apart and is never dereferenced.
struct LoadEvent {
    enum class Kind { Start, Picture, End } kind;
    const void* loader;
    std::string url;
    std::size_t picture;  // Picture: index of the picture about to be decoded
};
void setLoadWatcher(std::function<void(const LoadEvent&)> watch);
