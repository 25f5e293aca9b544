// Headless driver: the real unit objects with recording platform and audio, a virtual clock
// and no window. Reads one command a line on standard input; every answer ends with "end".
#include "app/unit.h"
#include "book/register.h"
#include "common/inspect.h"
#include "common/render.h"
#include "common/stage.h"
#include "common/text.h"
#include "common/text_engine.h"
#include "common/trace.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Plain decimal counts only: "2.5", "0x10", "+3" and "1e3" are refused rather than half read.
bool parseCount(const std::string& s, long max, long& v) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    v = std::stol(s);
    return v <= max;
}

// Wheel notches: a whole number, negative towards the user. A real wheel sends a few at a time.
bool parseNotches(const std::string& s, double& v) {
    const bool minus = !s.empty() && s[0] == '-';
    long n = 0;
    if (!parseCount(minus ? s.substr(1) : s, 100, n)) return false;
    v = minus ? -double(n) : double(n);
    return true;
}

// Stage pixels: an optional minus, digits, an optional fraction of any length (a script that
// prints a double sends "477.20000000000107"); nothing else, and less than 10^12 in size.
bool parseCoord(const std::string& s, double& v) {
    size_t digits = 0, dots = 0;
    for (size_t j = s.size() > 0 && s[0] == '-' ? 1 : 0; j < s.size(); ++j) {
        if (s[j] == '.')
            ++dots;
        else if (s[j] >= '0' && s[j] <= '9')
            ++digits;
        else
            return false;
    }
    if (digits == 0 || dots > 1) return false;
    // strtod, unlike stod, does not throw on a value too small or too large for a double.
    v = std::strtod(s.c_str(), nullptr);
    return std::abs(v) < 1e12;
}

// Trace lines go to standard error as they come, and are kept for the "trace" command.
struct TraceCapture {
    explicit TraceCapture(std::vector<std::string>& kept) {
        setTraceSink([&kept](const std::string& l) {
            kept.push_back(l);
            std::cerr << l << std::endl;
        });
    }
    ~TraceCapture() { setTraceSink(nullptr); }
};

struct Session {
    std::vector<std::string> traces;
    TraceCapture capture{traces};  // before the stage, so that it sees every line the stage traces
    RecordingPlatform platform;
    RecordingAudio audio;
    Stage stage{StageConfig{}, platform, audio};
};

// One command line: its words after the command's name, and the rest of the line as written.
struct Args {
    std::vector<std::string> w;
    std::string rest;
};

// What a command answers before its "end".
struct Answer {
    std::ostringstream out;
    std::string error;
    bool quit = false;
};

std::string hitLine(DisplayObject* o) { return std::string("hit ") + (o ? pathOf(o) : "none"); }

DisplayObject* liveObject(Session& s, const std::string& path, Answer& a) {
    DisplayObject* o = findByPath(s.stage.root().get(), path);
    if (o && o->onStage()) return o;
    a.error = "no live object at " + path;
    return nullptr;
}

void runTick(Session& s, const Args& args, Answer& a) {
    long n = 0;
    if (!parseCount(args.w[0], 1000000, n)) {
        a.error = "not a frame count from 0 to 1000000: " + args.w[0];
        return;
    }
    for (long i = 0; i < n; ++i) s.stage.tick();
}

void runSettle(Session& s, const Args&, Answer&) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (s.stage.pendingLoads() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (s.stage.pendingLoads() > 0) std::cerr << "settle: loads still under way after 20 s" << std::endl;
    s.stage.tick();
}

void runClick(Session& s, const Args& args, Answer& a) {
    DisplayObject* o = liveObject(s, args.w[0], a);
    if (!o) return;
    Point c = stageCentre(o);
    s.stage.pointerMove(c.x, c.y);
    a.out << hitLine(s.stage.pointerDown(c.x, c.y)) << "\n";
    s.stage.pointerUp(c.x, c.y);
}

void runWhere(Session& s, const Args& args, Answer& a) {
    DisplayObject* o = liveObject(s, args.w[0], a);
    if (!o) return;
    Point c = stageCentre(o);
    Rect b = o->stageMatrix().applyBounds(o->localBounds());
    a.out << "at " << std::lround(c.x) << " " << std::lround(c.y) << "\n"
          << "box " << std::lround(b.x) << " " << std::lround(b.y) << " " << std::lround(b.w) << " " << std::lround(b.h)
          << "\n";
}

template <DisplayObject* (Stage::*press)(double, double)>
void runPointer(Session& s, const Args& args, Answer& a) {
    double x = 0, y = 0;
    if (!parseCoord(args.w[0], x) || !parseCoord(args.w[1], y)) {
        a.error = "not a stage position: " + args.w[0] + " " + args.w[1];
        return;
    }
    a.out << hitLine((s.stage.*press)(x, y)) << "\n";
}

void runWheel(Session& s, const Args& args, Answer& a) {
    double x = 0, y = 0, n = 0;
    if (!parseCoord(args.w[0], x) || !parseCoord(args.w[1], y) || !parseNotches(args.w[2], n)) {
        a.error = "not a position and a whole number of notches from -100 to 100: " + args.w[0] + " " + args.w[1] +
                  " " + args.w[2];
        return;
    }
    a.out << hitLine(s.stage.pointerWheel(x, y, n)) << "\n";
}

void runTree(Session& s, const Args&, Answer& a) { a.out << describeTree(s.stage.root().get()); }

void runSounds(Session& s, const Args&, Answer& a) {
    for (auto& l : s.audio.log) a.out << l << "\n";
    s.audio.log.clear();
}

void runTrace(Session& s, const Args&, Answer& a) {
    for (auto& t : s.traces) a.out << t << "\n";
    s.traces.clear();
}

void runPlatform(Session& s, const Args&, Answer& a) {
    a.out << "fullscreen " << s.platform.fullScreenRequests << "\n"
          << "cursor " << (s.platform.cursor == CursorStyle::Hand ? "hand" : "auto") << "\n"
          << "exit " << s.platform.exitRoute << "\n";
}

void runOs(Session& s, const Args& args, Answer&) { s.platform.os = args.rest; }

void runShot(Session& s, const Args& args, Answer& a) {
    if (!writeStagePng(s.stage, args.w[0])) a.error = "could not write " + args.w[0];
}

void runQuit(Session&, const Args&, Answer& a) { a.quit = true; }

constexpr int kRestOfLine = -1;  // one argument: the rest of the line, blanks and all

struct Command {
    const char* name;
    const char* usage;
    int args;
    void (*run)(Session&, const Args&, Answer&);
};

const Command kCommands[] = {
    {"tick", "tick N", 1, runTick},
    {"settle", "settle", 0, runSettle},
    {"click", "click PATH", 1, runClick},
    {"where", "where PATH", 1, runWhere},
    {"down", "down X Y", 2, runPointer<&Stage::pointerDown>},
    {"up", "up X Y", 2, runPointer<&Stage::pointerUp>},
    {"move", "move X Y", 2, runPointer<&Stage::pointerMove>},
    {"wheel", "wheel X Y N", 3, runWheel},
    {"tree", "tree", 0, runTree},
    {"sounds", "sounds", 0, runSounds},
    {"trace", "trace", 0, runTrace},
    {"platform", "platform", 0, runPlatform},
    {"os", "os NAME", kRestOfLine, runOs},
    {"shot", "shot FILE.png", 1, runShot},
    {"quit", "quit", 0, runQuit},
};

// The command's name, and its arguments as words and as the trimmed rest of the line.
std::string splitLine(const std::string& line, Args& args) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    for (std::string w; in >> w;) args.w.push_back(w);
    const char* blank = " \t\r\n\f\v";
    size_t from = line.find_first_not_of(blank, line.find(name) + name.size());
    if (from != std::string::npos) args.rest = line.substr(from, line.find_last_not_of(blank) + 1 - from);
    return name;
}

void answer(Session& s, const std::string& line, Answer& a) {
    Args args;
    const std::string name = splitLine(line, args);
    if (name.empty()) return;
    auto c = std::find_if(std::begin(kCommands), std::end(kCommands), [&](const Command& c) { return name == c.name; });
    if (c == std::end(kCommands)) {
        a.error = "unknown command " + name;
    } else if (c->args == kRestOfLine ? args.rest.empty() : args.w.size() != size_t(c->args)) {
        a.error = std::string("usage: ") + c->usage;
    } else {
        c->run(s, args, a);
    }
}

void startUnit(Session& s) {
    initTextEngine(Stage::programDir() / "fonts");
    registerBookClasses();
    s.stage.setRoot(createUnit());
}

}  // namespace

int main() {
    Session s;
    startUnit(s);
    for (std::string line; std::getline(std::cin, line);) {
        Answer a;
        answer(s, line, a);
        if (!a.error.empty()) {
            a.out << "error: " << a.error << "\n";
            std::cerr << "error: " << a.error << " (in: " << line << ")" << std::endl;
        }
        std::cout << a.out.str() << "end" << std::endl;
        if (a.quit) break;
    }
    return 0;
}
