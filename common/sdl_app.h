// The real program around a stage: an SDL window, sound through SDL_mixer, and the frame loop.
#pragma once

#include "stage.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Cursor;
struct Mix_Chunk;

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

// Sound on SDL_mixer. With no usable sound device it runs on SDL's silent driver.
class SdlAudio : public AudioBackend {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const std::string& asset) override;
    void stopAll() override;

    bool open() const { return open_; }
    int playingCount() const;  // channels sounding now
    const std::string& driver() const { return driver_; }

    static constexpr int kChannels = 32;

private:
    bool openDevice();
    void makeAssets();
    void addChunk(const std::string& name, std::vector<float> mono);

    bool open_ = false;
    bool subsystem_ = false;
    std::string driver_;
    int freq_ = 0, channels_ = 0;
    struct Asset {
        std::vector<int16_t> samples;  // kept alive: the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    std::map<std::string, Asset> assets_;
};

// Opens the window full screen, builds the root, and runs frames until one of the exit routes
// is taken. Returns the program's exit status.
int runUnit(std::function<Ptr<DisplayObject>()> makeRoot, StageConfig cfg = {},
            const std::string& windowTitle = {});
