// Platform services on SDL2: full screen, the system's name, the two exit routes and cursors.
#pragma once

#include "common/services.h"

#include <string>

struct SDL_Window;
struct SDL_Cursor;

// Platform services on SDL. Both exit routes end the frame loop cleanly.
class SdlPlatform : public Platform {
public:
    explicit SdlPlatform(SDL_Window* window = nullptr);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    void setWindow(SDL_Window* w) { window_ = w; }
    void requestFullScreen() override;
    std::string osName() override;
    void quitCommand() override;  // posts a quit event, as a window's close would
    void appExit() override;      // raises a flag that the loop checks after every event
    void setCursor(CursorStyle c) override;

    bool exitRequested() const { return exitRequested_; }

private:
    SDL_Window* window_;
    bool exitRequested_ = false;
    SDL_Cursor* hand_ = nullptr;
    SDL_Cursor* arrow_ = nullptr;
    bool handTried_ = false, arrowTried_ = false;
};
