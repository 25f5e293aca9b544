// The program's window and frame loop: the stage drawn letterboxed at the output's real pixel
// size, pointer input mapped back to stage pixels, and no work at all while nothing moves.
#include "common/sdl_app.h"

#include "common/render.h"
#include "common/sdl_audio.h"
#include "common/sdl_platform.h"
#include "common/text_engine.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

std::filesystem::path findProgramDir() {
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path p = std::filesystem::path(base).lexically_normal();
        SDL_free(base);
        if (!p.has_filename()) p = p.parent_path();  // SDL ends it with a separator
        if (!p.empty()) return p;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    return std::filesystem::current_path(ec);
}

double seconds() {
    static const double freq = double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter()) / freq;
}

class Window {
public:
    Window(SDL_Window* w, SDL_Renderer* r, Stage& stage) : window_(w), renderer_(r), stage_(stage) {}
    ~Window() {
        if (texture_) SDL_DestroyTexture(texture_);
    }

    // Recreates the texture when the output's pixel size changed.
    void resize() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
            SDL_GetWindowSize(window_, &w, &h);
        }
        w = std::max(w, 1);
        h = std::max(h, 1);
        if (texture_ && w == outW_ && h == outH_) return;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) trace(std::string("window: no texture: ") + SDL_GetError());
        outW_ = w;
        outH_ = h;
        pixels_.assign(size_t(w) * size_t(h), 0xFF000000u);
        fit_ = Renderer::fit(stage_.width(), stage_.height(), w, h);
    }

    void draw() {
        resize();
        renderer2d_.render(stage_, reinterpret_cast<uint8_t*>(pixels_.data()), outW_, outH_, outW_ * 4, fit_.scale,
                           fit_.offsetX, fit_.offsetY);
        if (texture_) SDL_UpdateTexture(texture_, nullptr, pixels_.data(), outW_ * 4);
        present();
    }

    void present() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Window coordinates (in points) to stage pixels.
    Point toStage(double wx, double wy) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        double px = ww > 0 ? wx * outW_ / ww : wx;
        double py = wh > 0 ? wy * outH_ / wh : wy;
        return outputToStage(px, py);
    }
    // Touch coordinates (0..1 over the window) to stage pixels.
    Point touchToStage(double nx, double ny) const { return outputToStage(nx * outW_, ny * outH_); }

private:
    Point outputToStage(double px, double py) const {
        return {(px - fit_.offsetX) / fit_.scale, (py - fit_.offsetY) / fit_.scale};
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    Stage& stage_;
    SDL_Texture* texture_ = nullptr;
    int outW_ = 0, outH_ = 0;
    Renderer::Fit fit_;
    std::vector<uint32_t> pixels_;
    Renderer renderer2d_;
};

// Mouse and touch both drive the stage's one pointer. Mouse events that SDL makes up from touch
// are dropped: the finger events already carry them.
class PointerInput {
public:
    PointerInput(Stage& s, Window& w) : stage_(s), window_(w) {}

    // Whether the event was pointer input.
    bool handle(const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;
                at(window_.toStage(ev.motion.x, ev.motion.y), &Stage::pointerMove);
                return true;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return true;
                at(window_.toStage(ev.button.x, ev.button.y), &Stage::pointerDown);
                return true;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return true;
                at(window_.toStage(ev.button.x, ev.button.y), &Stage::pointerUp);
                return true;
            case SDL_MOUSEWHEEL: {
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) return true;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                double notches = ev.wheel.y;
                if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                Point p = window_.toStage(mx, my);
                stage_.pointerWheel(p.x, p.y, notches);
                return true;
            }
            case SDL_FINGERDOWN:
                // One finger at a time drives the pointer; others are ignored until it lifts.
                if (fingerDown_) return true;
                fingerDown_ = true;
                finger_ = ev.tfinger.fingerId;
                at(window_.touchToStage(ev.tfinger.x, ev.tfinger.y), &Stage::pointerDown);
                return true;
            case SDL_FINGERMOTION:
                if (!fingerDown_ || finger_ != ev.tfinger.fingerId) return true;
                at(window_.touchToStage(ev.tfinger.x, ev.tfinger.y), &Stage::pointerMove);
                return true;
            case SDL_FINGERUP:
                if (!fingerDown_ || finger_ != ev.tfinger.fingerId) return true;
                fingerDown_ = false;
                at(window_.touchToStage(ev.tfinger.x, ev.tfinger.y), &Stage::pointerUp);
                // Touch has no hover: nothing stays lit once the finger is gone.
                leave();
                return true;
            default: return false;
        }
    }

    // The pointer left the window: no button stays hovered.
    void leave() {
        if (!stage_.followingPointer()) stage_.pointerMove(-1, -1);
    }

private:
    void at(Point p, DisplayObject* (Stage::*fn)(double, double)) { (stage_.*fn)(p.x, p.y); }

    Stage& stage_;
    Window& window_;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

// The window at the desktop's size and its renderer; both null when either cannot be made.
struct Output {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

Output openOutput(const StageConfig& cfg, const std::string& title) {
    // Under a bare X server a full-screen window keeps its requested size, so ask for the whole
    // desktop from the start.
    int winW = cfg.width, winH = cfg.height;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        winW = mode.w;
        winH = mode.h;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                          SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window) {
        trace(std::string("window: ") + SDL_GetError());
        return {};
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        trace(std::string("renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return {};
    }
    return {window, renderer};
}

// Sleeps until the next tick, the next allowed present or an event, ticks the stage on time and
// presents at most once per frame's time, until an exit route is taken.
class FrameLoop {
public:
    FrameLoop(Stage& stage, SdlPlatform& platform, Window& view, PointerInput& pointer, double frame)
        : stage_(stage), platform_(platform), view_(view), pointer_(pointer), frame_(frame) {}

    void run() {
        while (!ending()) {
            if (!takeEvents()) break;
            const double now = seconds();
            presentIfDue(now, tickIfDue(now));
        }
    }

private:
    bool ending() const { return !running_ || platform_.exitRequested(); }

    // Waits for and handles the events; false once an exit route is taken.
    bool takeEvents() {
        const double now = seconds();
        const bool needs = stage_.needsTicks();
        if (needs && !ticking_) nextTick_ = now + frame_;  // resume one frame after the wake
        ticking_ = needs;

        // With nothing to do, only an event wakes the loop.
        std::optional<double> until;
        if (ticking_) until = nextTick_;
        if (stage_.dirty()) until = std::min(until.value_or(1e18), lastPresent_ + frame_);
        SDL_Event ev;
        bool got;
        if (!until) {
            got = SDL_WaitEvent(&ev) == 1;
        } else {
            const double wait = *until - now;
            got = wait > 0 ? SDL_WaitEventTimeout(&ev, int(std::ceil(wait * 1000))) == 1 : SDL_PollEvent(&ev) == 1;
        }
        if (got) {
            handle(ev);
            while (!ending() && SDL_PollEvent(&ev)) handle(ev);
        }
        return !ending();
    }

    void handle(const SDL_Event& ev) {
        if (ev.type == SDL_QUIT) {
            running_ = false;
            return;
        }
        if (pointer_.handle(ev) || ev.type != SDL_WINDOWEVENT) return;
        switch (ev.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED: stage_.invalidate(); break;
            case SDL_WINDOWEVENT_LEAVE: pointer_.leave(); break;
            default: break;
        }
    }

    bool tickIfDue(double now) {
        if (!ticking_ || now < nextTick_) return false;
        stage_.tick();
        nextTick_ += frame_;
        // After a stall, carry on from now rather than racing to catch up.
        if (now - nextTick_ > 4 * frame_) nextTick_ = now + frame_;
        return true;
    }

    // At most one present per frame's time: a burst of pointer moves draws once.
    void presentIfDue(double now, bool ticked) {
        if (!stage_.dirty() || (!ticked && now - lastPresent_ < frame_)) return;
        stage_.clearDirty();
        view_.draw();
        lastPresent_ = now;
        if (!firstShown_) {
            firstShown_ = true;
            trace("first frame presented");
        }
    }

    Stage& stage_;
    SdlPlatform& platform_;
    Window& view_;
    PointerInput& pointer_;
    const double frame_;
    bool running_ = true;
    bool ticking_ = false;
    bool firstShown_ = false;
    double nextTick_ = 0;
    double lastPresent_ = -1e9;
};

// The stage in the window, with its root, until an exit route is taken.
void runStage(const Output& out, const StageConfig& cfg, const std::function<Ptr<DisplayObject>()>& makeRoot,
              Uint32 wakeEvent) {
    SdlPlatform platform(out.window);
    SdlAudio audio;
    Stage stage(cfg, platform, audio);
    stage.setWakeCallback([wakeEvent] {
        SDL_Event ev{};
        ev.type = wakeEvent;
        SDL_PushEvent(&ev);
    });
    Window view(out.window, out.renderer, stage);
    PointerInput pointer(stage, view);

    stage.setRoot(makeRoot());
    view.resize();  // pointer events before the first draw map correctly too
    SDL_ShowWindow(out.window);
    FrameLoop(stage, platform, view, pointer, 1.0 / (cfg.frameRate > 0 ? cfg.frameRate : 24)).run();
    stage.setWakeCallback({});
    audio.stopAll();
}

}  // namespace

int runUnit(std::function<Ptr<DisplayObject>()> makeRoot, StageConfig cfg, const std::string& windowTitle) {
    // Mouse input must not come back a second time as touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        trace(std::string("video: ") + SDL_GetError());
        return 1;
    }
    const Uint32 wakeEvent = SDL_RegisterEvents(1);

    std::filesystem::path dir = findProgramDir();
    Stage::setProgramDir(dir);
    initTextEngine(dir / "fonts");

    const Output out = openOutput(cfg, windowTitle);
    if (!out.window) {
        SDL_Quit();
        return 1;
    }
    runStage(out, cfg, makeRoot, wakeEvent);
    SDL_DestroyRenderer(out.renderer);
    SDL_DestroyWindow(out.window);
    SDL_Quit();
    return 0;
}
