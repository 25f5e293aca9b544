/*
 * Turns the display tree into text and finds objects again from that text. pathOf climbs from an
 * object to its root, findByPath walks down from a given root, and the listings put pathOf's
 * result at the head of their lines. Paths are worked out anew on each call from names and sibling
 * positions, so renaming or reordering objects changes them.
 */
#include "common/inspect.h"

#include "common/clip.h"
#include "common/text.h"

#include <cstdio>
#include <sstream>

static std::string segmentOf(DisplayObject* o) {
    if (!o->name().empty()) return o->name();
    DisplayObject* p = o->parent();
    // The index counts named siblings too, because findByPath applies it to the same full child
    // list.
    auto sibs = childrenOf(p);
    for (size_t i = 0; i < sibs.size(); ++i)
        if (sibs[i] == o) return "#" + std::to_string(i);
    return "#?";
}

std::string pathOf(DisplayObject* o) {
    if (!o) return "none";
    if (!o->parent()) return "/";
    std::string path = pathOf(o->parent());
    if (path != "/") path.push_back('/');
    path.append(segmentOf(o));
    return path;
}

DisplayObject* findByPath(DisplayObject* root, const std::string& path) {
    if (!root || path.empty() || path[0] != '/') return nullptr;
    DisplayObject* cur = root;
    size_t pos = 1;
    while (pos < path.size()) {
        size_t end = path.find('/', pos);
        std::string seg = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? path.size() : end + 1;
        // Empty segments are skipped, so "/a//b" finds the same object as "/a/b", and "/" alone
        // returns the root.
        if (seg.empty()) continue;
        auto kids = childrenOf(cur);
        DisplayObject* next = nullptr;
        if (seg[0] == '#') {
            char* e = nullptr;
            long idx = std::strtol(seg.c_str() + 1, &e, 10);
            if (e && *e == 0 && idx >= 0 && static_cast<size_t>(idx) < kids.size()) next = kids[idx];
        } else {
            // Among siblings that share a name the first one is found; the others cannot be
            // reached by that path.
            for (auto* k : kids)
                if (k->name() == seg) {
                    next = k;
                    break;
                }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

static std::string num(double v) {
    char buf[64];
    // %g keeps six significant digits, so 1234.5678 is listed as 1234.57.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Escaping line breaks keeps a listing at one line per object, whatever the text holds.
static std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

std::string describeObject(DisplayObject* o) {
    std::ostringstream os;
    os << pathOf(o) << " class=" << o->className();
    if (auto* c = dynamic_cast<Clip*>(o)) os << " frame=" << c->currentFrame();
    os << " x=" << num(o->x()) << " y=" << num(o->y()) << " sx=" << num(o->scaleX()) << " sy=" << num(o->scaleY())
       << " alpha=" << num(o->alpha()) << " visible=" << (o->visible() ? 1 : 0);
    if (auto* t = dynamic_cast<TextObject*>(o)) os << " text=\"" << escaped(t->text()) << "\"";
    return os.str();
}

std::string describeTree(DisplayObject* root) {
    std::string out;
    visitTree(root, [&](DisplayObject* o) { out += describeObject(o) + "\n"; });
    return out;
}

Point stageCentre(DisplayObject* o) {
    Rect b = o->stageMatrix().applyBounds(o->localBounds());
    return {b.x + b.w / 2, b.y + b.h / 2};
}
