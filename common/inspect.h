// Paths and listings of the display tree, for the driver and the tests.
#pragma once

#include "common/display.h"

// "/" for the root; a child's path is its parent's, "/" unless the parent is the root, and its
// instance name, or "#<index among its siblings>" when it has none: "/button_1", "/mbk/#0".
std::string pathOf(DisplayObject* o);
DisplayObject* findByPath(DisplayObject* root, const std::string& path);
// One line per object, depth-first in paint order.
std::string describeTree(DisplayObject* root);
std::string describeObject(DisplayObject* o);
// Centre of an object's bounds in stage pixels.
Point stageCentre(DisplayObject* o);
