// The real program around a stage: an SDL window, its sound and its frame loop.
#pragma once

#include "common/stage.h"

#include <functional>
#include <string>

// Opens the window full screen, builds the root, and runs frames until one of the exit routes
// is taken. Returns the program's exit status.
int runUnit(std::function<Ptr<DisplayObject>()> makeRoot, StageConfig cfg = {}, const std::string& windowTitle = {});
