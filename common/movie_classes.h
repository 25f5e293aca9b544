// Root classes that movie files may name, registered by the program at start-up.
#pragma once

#include "common/movie_assets.h"

#include <functional>
#include <string>

// What an object of a class does with its movie file: shows its pictures and nothing else (a
// thumbnail may stand for it), or runs code of its own (it may load further files).
enum class MovieKind { Program, Pictures };

using MovieFactory = std::function<Ptr<DisplayObject>(const std::shared_ptr<const MovieAssets>&)>;
// Whether a text is a class name a movie file may give: a letter or '_', then letters,
// digits or '_', at most 64 characters.
bool isMovieClassName(const std::string& name);

// Registering a name again replaces its factory and kind.
void registerMovieClass(const std::string& name, MovieFactory make, MovieKind kind = MovieKind::Program);
bool movieClassKnown(const std::string& name);
bool movieClassShowsPicturesOnly(const std::string& name);
// The factory of a registered class, or an empty one.
MovieFactory movieFactory(const std::string& name);
