#include "common/trace.h"

#include <cstdint>
#include <cstdio>
#include <iostream>

namespace {

std::function<void(const std::string&)>& traceSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

// Code points that move or end a line on a terminal, or reorder what follows them: C1 controls,
// the line and paragraph separators, and the bidirectional marks, embeddings and isolates.
bool escapedCodePoint(uint32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// Outside text (paths, entry names) can hold anything: a line break in it must not forge a second
// trace line, a terminal escape reach the developer's terminal, nor a bidirectional control make
// a line read as something else. Backslash is escaped too, so the escaped form reads back
// unambiguously.
std::string escapeControls(const std::string& in) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(in.size());
    auto byte = [&](unsigned char c) { out += {'\\', 'x', hex[c >> 4], hex[c & 15]}; };
    for (size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            if (c == '\\')
                out += "\\\\";
            else if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\t')
                out += "\\t";
            else if (c < 0x20 || c == 0x7f)
                byte(c);
            else
                out += char(c);
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence passes, but for the code points above; any other byte is
        // shown as its value.
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        uint32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
        bool ok = len != 0 && c >= 0xC2 && c <= 0xF4 && i + len <= in.size();
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(in[i + k]);
            ok = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        ok = ok && !(len == 3 && cp < 0x800) && !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
             !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            byte(c);
            ++i;
        } else if (escapedCodePoint(cp)) {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", unsigned(cp));
            out += u;
            i += len;
        } else {
            out.append(in, i, len);
            i += len;
        }
    }
    return out;
}

}  // namespace

void trace(const std::string& line) {
    std::string safe = escapeControls(line);
    if (auto& s = traceSink())
        s(safe);
    else
        std::cerr << safe << std::endl;
}

void setTraceSink(std::function<void(const std::string&)> sink) { traceSink() = std::move(sink); }
