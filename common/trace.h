// Developer trace lines: standard error by default, or a sink that captures them.
#pragma once

#include <functional>
#include <string>

// Control characters, line and paragraph separators, bidirectional controls, backslash and
// malformed UTF-8 come out escaped (\n, \\, \x1b, \u0085, \u202e).
void trace(const std::string& line);
void setTraceSink(std::function<void(const std::string&)> sink);
