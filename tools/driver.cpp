// Headless driver: the real unit objects with recording platform and audio, a virtual clock
// and no window. Reads one command a line on standard input; every answer ends with "end".
#include "common/inspect.h"
#include "common/stage.h"
#include "common/text.h"
#if __has_include("common/fonts.h")
#include "common/fonts.h"
#define HAVE_FONTS 1
#endif
#if __has_include("common/render.h")
#include "common/render.h"
#define HAVE_RENDER 1
#endif
#if __has_include("shell/unit_shell.h")
#include "shell/unit_shell.h"
#define HAVE_SHELL 1
#endif
#if __has_include("book/register.h")
#include "book/register.h"
#define HAVE_BOOK 1
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Plain decimal counts only: "2.5", "0x10", "+3" and "1e3" are refused rather than half read.
bool parseCount(const std::string& s, long max, long& v) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    v = std::stol(s);
    return v <= max;
}

// Stage pixels: an optional minus, digits, an optional fraction; nothing else.
bool parseCoord(const std::string& s, double& v) {
    size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0, digits = 0, dots = 0;
    if (s.size() - i > 12) return false;
    for (size_t j = i; j < s.size(); ++j) {
        if (s[j] == '.') ++dots;
        else if (s[j] >= '0' && s[j] <= '9') ++digits;
        else return false;
    }
    if (digits == 0 || dots > 1) return false;
    v = std::stod(s);
    return true;
}

}  // namespace

int main() {
    std::vector<std::string> traces;
    setTraceSink([&](const std::string& l) {
        traces.push_back(l);
        std::cerr << l << std::endl;
    });
#ifdef HAVE_FONTS
    initTextEngine(Stage::programDir() / "fonts");
#endif
#ifdef HAVE_BOOK
    registerBookClasses();
#endif
    RecordingPlatform platform;
    RecordingAudio audio;
    StageConfig cfg;
    Stage stage(cfg, platform, audio);
#ifdef HAVE_SHELL
    stage.setRoot(create<UnitShell>());
#else
    stage.setRoot(create<Clip>());
#endif

    std::string line;
    auto hitLine = [](DisplayObject* o) { return std::string("hit ") + (o ? pathOf(o) : "none"); };
    while (std::getline(std::cin, line)) {
        auto w = words(line);
        const std::string cmd = w.empty() ? "" : w[0];
        const size_t args = w.empty() ? 0 : w.size() - 1;
        std::ostringstream out;
        std::string error;
        auto arity = [&](size_t n, const char* usage) {
            if (args == n) return true;
            error = std::string("usage: ") + usage;
            return false;
        };
        if (cmd.empty()) {
        } else if (cmd == "tick") {
            long n = 0;
            if (!arity(1, "tick N")) {
            } else if (!parseCount(w[1], 1000000, n)) {
                error = "not a frame count from 0 to 1000000: " + w[1];
            } else {
                for (long i = 0; i < n; ++i) stage.tick();
            }
        } else if (cmd == "settle") {
            if (arity(0, "settle")) {
                auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (stage.pendingLoads() > 0 && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (stage.pendingLoads() > 0) std::cerr << "settle: loads still under way after 20 s" << std::endl;
                stage.tick();
            }
        } else if (cmd == "click") {
            if (arity(1, "click PATH")) {
                DisplayObject* o = findByPath(stage.root().get(), w[1]);
                if (!o || !o->onStage()) {
                    error = "no live object at " + w[1];
                } else {
                    Point c = stageCentre(o);
                    stage.pointerMove(c.x, c.y);
                    out << hitLine(stage.pointerDown(c.x, c.y)) << "\n";
                    stage.pointerUp(c.x, c.y);
                }
            }
        } else if (cmd == "where") {
            if (arity(1, "where PATH")) {
                DisplayObject* o = findByPath(stage.root().get(), w[1]);
                if (!o || !o->onStage()) {
                    error = "no live object at " + w[1];
                } else {
                    Point c = stageCentre(o);
                    Rect b = o->stageMatrix().applyBounds(o->localBounds());
                    out << "at " << std::lround(c.x) << " " << std::lround(c.y) << "\n"
                        << "box " << std::lround(b.x) << " " << std::lround(b.y) << " " << std::lround(b.w) << " "
                        << std::lround(b.h) << "\n";
                }
            }
        } else if (cmd == "down" || cmd == "up" || cmd == "move") {
            double x = 0, y = 0;
            if (!arity(2, (cmd + " X Y").c_str())) {
            } else if (!parseCoord(w[1], x) || !parseCoord(w[2], y)) {
                error = "not a stage position: " + w[1] + " " + w[2];
            } else {
                DisplayObject* o = cmd == "down" ? stage.pointerDown(x, y)
                                   : cmd == "up" ? stage.pointerUp(x, y)
                                                 : stage.pointerMove(x, y);
                out << hitLine(o) << "\n";
            }
        } else if (cmd == "wheel") {
            double x = 0, y = 0, n = 0;
            if (!arity(3, "wheel X Y N")) {
            } else if (!parseCoord(w[1], x) || !parseCoord(w[2], y) || !parseCoord(w[3], n)) {
                error = "not a position and a number of notches: " + w[1] + " " + w[2] + " " + w[3];
            } else {
                out << hitLine(stage.pointerWheel(x, y, n)) << "\n";
            }
        } else if (cmd == "tree") {
            if (arity(0, "tree")) out << describeTree(stage.root().get());
        } else if (cmd == "sounds") {
            if (arity(0, "sounds")) {
                for (auto& s : audio.log) out << s << "\n";
                audio.log.clear();
            }
        } else if (cmd == "trace") {
            if (arity(0, "trace")) {
                for (auto& t : traces) out << t << "\n";
                traces.clear();
            }
        } else if (cmd == "platform") {
            if (arity(0, "platform"))
                out << "fullscreen " << platform.fullScreenRequests << "\n"
                    << "cursor " << (platform.cursor == CursorStyle::Hand ? "hand" : "auto") << "\n"
                    << "exit " << platform.exitRoute << "\n";
        } else if (cmd == "os") {
            // The name is the rest of the line, blanks and all.
            std::string rest = line.substr(std::min(line.size(), line.find("os") + 2));
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            platform.os = rest;
        } else if (cmd == "shot") {
            if (arity(1, "shot FILE.png")) {
#ifdef HAVE_RENDER
                if (!writeStagePng(stage, w[1])) error = "could not write " + w[1];
#else
                error = "no renderer in this build";
#endif
            }
        } else if (cmd == "quit") {
            if (arity(0, "quit")) {
                std::cout << "end" << std::endl;
                break;
            }
        } else {
            error = "unknown command " + cmd;
        }
        if (!error.empty()) {
            out << "error: " << error << "\n";
            std::cerr << "error: " << error << " (in: " << line << ")" << std::endl;
        }
        std::cout << out.str() << "end" << std::endl;
    }
    setTraceSink(nullptr);
    return 0;
}
