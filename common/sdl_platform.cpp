// Platform services on SDL2.
#include "common/sdl_platform.h"

#include "common/trace.h"

#include <SDL2/SDL.h>

SdlPlatform::SdlPlatform(SDL_Window* window) : window_(window) {}

SdlPlatform::~SdlPlatform() {
    if (hand_) SDL_FreeCursor(hand_);
    if (arrow_) SDL_FreeCursor(arrow_);
}

void SdlPlatform::requestFullScreen() {
    if (!window_) return;
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        trace(std::string("full screen refused: ") + SDL_GetError());
}

std::string SdlPlatform::osName() {
    const char* p = SDL_GetPlatform();
    return p ? p : "";
}

void SdlPlatform::quitCommand() {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    if (SDL_PushEvent(&ev) < 0) {
        // The queue refused it: end through the flag rather than not at all.
        trace(std::string("quit event refused: ") + SDL_GetError());
        exitRequested_ = true;
    }
}

void SdlPlatform::appExit() { exitRequested_ = true; }

void SdlPlatform::setCursor(CursorStyle c) {
    SDL_Cursor* cur = nullptr;
    if (c == CursorStyle::Hand) {
        if (!handTried_) {
            handTried_ = true;
            hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
            if (!hand_) trace(std::string("hand cursor unavailable: ") + SDL_GetError());
        }
        cur = hand_;
    } else {
        if (!arrowTried_) {
            arrowTried_ = true;
            arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        }
        cur = arrow_;
    }
    // With no system cursor of that kind, fall back to the default one.
    SDL_SetCursor(cur ? cur : SDL_GetDefaultCursor());
}
