/*
 * Keeps one process-wide table, guarded by a mutex, from class names to a factory and a kind.
 * Registration checks the name and factory before storing them; the queries go through find, which
 * copies the entry out under the lock.
 */
#include "common/movie_classes.h"

#include <map>
#include <mutex>

namespace {

struct Entry {
    MovieFactory make;
    MovieKind kind = MovieKind::Program;
};

// Never destroyed: a worker may still ask about a class while the program exits.
struct Registry {
    std::mutex mu;
    std::map<std::string, Entry> classes;
};
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

bool find(const std::string& name, Entry& out) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.classes.find(name);
    if (it == r.classes.end()) return false;
    // The copy lets a caller run the factory after the lock is released; a factory that asked the
    // registry while the mutex was held would block itself.
    out = it->second;
    return true;
}

}  // namespace

bool isMovieClassName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // Plain range comparisons keep the answer independent of the locale, which isalpha would
    // consult.
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0])) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

void registerMovieClass(const std::string& name, MovieFactory make, MovieKind kind) {
    if (!isMovieClassName(name) || !make) {
        trace("registerMovieClass: bad class name or factory \"" + name + "\"");
        return;
    }
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mu);
    r.classes[name] = {std::move(make), kind};
}

bool movieClassKnown(const std::string& name) {
    Entry e;
    return find(name, e);
}

bool movieClassShowsPicturesOnly(const std::string& name) {
    Entry e;
    return find(name, e) && e.kind == MovieKind::Pictures;
}

MovieFactory movieFactory(const std::string& name) {
    Entry e;
    return find(name, e) ? e.make : MovieFactory();
}
