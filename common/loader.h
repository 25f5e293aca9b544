// Loads a movie file in the background and shows its root object.
#pragma once

#include "common/display.h"
#include "common/movie_classes.h"
#include "common/work_pool.h"

#include <string>
#include <vector>

// Why a relative movie path may not be read (empty, absolute, "..", backslash, control
// characters), or empty when it may.
std::string moviePathRefusal(const std::string& url);

struct URLRequest {
    std::string url;  // relative to the program's folder
    explicit URLRequest(std::string u = {}) : url(std::move(u)) {}
};

// Reading and decoding run on the shared work pool, ahead of every thumbnail; the result is handed
// to the stage's mailbox and attached on the main thread at the start of the next frame. A loader
// that is not on a stage when load() is called (made, loaded, then added) delivers to the stage
// alive then, and shows the result only if it is on a stage when the result arrives. A loader
// shows only a file whose root class is one it accepts. A cancelled read stops before its next
// picture, and a new read does not wait for it. A loader that leaves the stage releases what it
// shows and cancels its load, as unload() does.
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
    // The root classes this loader may show; a file naming another class is refused when read
    // (status Failed, one trace line). A loader accepts none until told.
    void accept(std::vector<std::string> classes) { accepted_ = std::move(classes); }
    const std::vector<std::string>& accepted() const { return accepted_; }

private:
    void finish(uint64_t generation, std::shared_ptr<const MovieAssets> assets, std::string error);
    void cancel();
    Status status_ = Status::Empty;
    Ptr<DisplayObject> content_;
    std::string url_;
    uint64_t generation_ = 0;
    std::vector<std::string> accepted_;
    std::shared_ptr<WorkLane> lane_;
};
