// Sound on SDL2_mixer, with the two feedback sounds synthesised at start-up.
#pragma once

#include "common/services.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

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
