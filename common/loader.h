// Loads a movie file in the background and shows its root object.
#pragma once

#include "display.h"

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

// Extension shared by every movie file.
inline constexpr const char* kMovieExtension = ".umv";

struct URLRequest {
    std::string url;  // relative to the program's folder
    explicit URLRequest(std::string u = {}) : url(std::move(u)) {}
};

class Loader : public Sprite {
public:
    enum class Status { Empty, Loading, Loaded, Failed };
    ~Loader() override;

    // Starts loading; a load already under way is cancelled. Absolute paths and ".." are refused.
    void load(const URLRequest& request);
    // Removes what is shown and cancels a load under way.
    void unload();
    Status status() const { return status_; }
    Ptr<DisplayObject> content() const { return content_; }
    const std::string& url() const { return url_; }

private:
    void finish(uint64_t generation, std::shared_ptr<const MovieAssets> assets, std::string error);
    Status status_ = Status::Empty;
    Ptr<DisplayObject> content_;
    std::string url_;
    uint64_t generation_ = 0;
};
