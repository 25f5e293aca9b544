// What a movie file holds once read: its root class, size and decoded pictures.
#pragma once

#include "common/display.h"

#include <map>
#include <memory>
#include <string>

// Extension shared by every movie file.
inline constexpr const char* kMovieExtension = ".umv";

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
