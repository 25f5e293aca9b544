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

#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

bool parseNumber(std::istringstream& in, double& v) {
    in >> v;
    return !in.fail();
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
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        std::ostringstream out;
        bool bad = false;
        if (cmd.empty()) {
        } else if (cmd == "tick") {
            long n = 1;
            in >> n;
            if (in.fail() || n < 0 || n > 1000000) bad = true;
            else
                for (long i = 0; i < n; ++i) stage.tick();
        } else if (cmd == "settle") {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (stage.pendingLoads() > 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (stage.pendingLoads() > 0) std::cerr << "settle: loads still under way after 20 s" << std::endl;
            stage.tick();
        } else if (cmd == "click") {
            std::string path;
            in >> path;
            DisplayObject* o = findByPath(stage.root().get(), path);
            if (!o || !o->onStage()) {
                out << "hit none\n";
            } else {
                Point c = stageCentre(o);
                stage.pointerMove(c.x, c.y);
                out << hitLine(stage.pointerDown(c.x, c.y)) << "\n";
                stage.pointerUp(c.x, c.y);
            }
        } else if (cmd == "down" || cmd == "up" || cmd == "move") {
            double x, y;
            if (!parseNumber(in, x) || !parseNumber(in, y)) bad = true;
            else {
                DisplayObject* o = cmd == "down" ? stage.pointerDown(x, y)
                                   : cmd == "up" ? stage.pointerUp(x, y)
                                                 : stage.pointerMove(x, y);
                out << hitLine(o) << "\n";
            }
        } else if (cmd == "wheel") {
            double x, y, n;
            if (!parseNumber(in, x) || !parseNumber(in, y) || !parseNumber(in, n)) bad = true;
            else out << hitLine(stage.pointerWheel(x, y, n)) << "\n";
        } else if (cmd == "tree") {
            out << describeTree(stage.root().get());
        } else if (cmd == "sounds") {
            for (auto& s : audio.log) out << s << "\n";
            audio.log.clear();
        } else if (cmd == "trace") {
            for (auto& t : traces) out << t << "\n";
            traces.clear();
        } else if (cmd == "platform") {
            out << "fullscreen " << platform.fullScreenRequests << "\n"
                << "cursor " << (platform.cursor == CursorStyle::Hand ? "hand" : "auto") << "\n"
                << "exit " << platform.exitRoute << "\n";
        } else if (cmd == "os") {
            std::string rest;
            std::getline(in, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            platform.os = rest;
        } else if (cmd == "shot") {
            std::string file;
            in >> file;
            if (file.empty()) bad = true;
#ifdef HAVE_RENDER
            else if (!writeStagePng(stage, file)) std::cerr << "shot: could not write " << file << std::endl;
#else
            else std::cerr << "shot: no renderer in this build" << std::endl;
#endif
        } else if (cmd == "quit") {
            std::cout << "end" << std::endl;
            break;
        } else {
            bad = true;
        }
        if (bad) std::cerr << "error: bad command: " << line << std::endl;
        std::cout << out.str() << "end" << std::endl;
    }
    setTraceSink(nullptr);
    return 0;
}
