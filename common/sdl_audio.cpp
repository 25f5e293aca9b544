// Sound on SDL2_mixer, with the two feedback sounds synthesised at start-up.
#include "common/sdl_audio.h"

#include "common/trace.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace {

// ALSA and sndio print a screenful of errors when there is no card; skip them then.
bool linuxHasNoSoundCard() {
    if (std::string(SDL_GetPlatform()) != "Linux") return false;
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return true;
    std::string first;
    std::getline(cards, first);
    return first.find("no soundcards") != std::string::npos;
}

bool tryDriver(const char* name) {
    if (name) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Nobody hears the silent driver, so its latency does not matter: a long buffer lets its
    // thread sleep while the unit is at rest.
    const char* current = SDL_GetCurrentAudioDriver();
    int chunk = current && std::string(current) == "dummy" ? 8192 : 1024;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, chunk) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

constexpr double kTwoPi = 2 * std::numbers::pi;

// A bright two-note chime (E6 then B6), bell-like partials with a quick decay.
std::vector<float> chime(int rate) {
    const double len = 0.5;
    std::vector<float> out(static_cast<size_t>(len * rate));
    struct Note {
        double start, freq, gain;
    };
    const Note notes[] = {{0.0, 1318.5, 0.55}, {0.09, 1975.5, 0.45}};
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate, v = 0;
        for (const Note& n : notes) {
            double u = t - n.start;
            if (u < 0) continue;
            double attack = std::min(1.0, u / 0.004);
            double env = attack * std::exp(-u * 9.0);
            v += n.gain * env *
                 (std::sin(kTwoPi * n.freq * u) + 0.25 * std::sin(kTwoPi * n.freq * 2.0 * u) * std::exp(-u * 14.0) +
                  0.08 * std::sin(kTwoPi * n.freq * 3.01 * u) * std::exp(-u * 20.0));
        }
        double release = std::min(1.0, (len - t) / 0.03);  // no click at the cut
        out[i] = float(v * 0.5 * release);
    }
    return out;
}

// A short low buzz: a soft square-ish tone that slides down a little.
std::vector<float> buzz(int rate) {
    const double len = 0.38;
    std::vector<float> out(static_cast<size_t>(len * rate));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate;
        double f = 150.0 - 35.0 * (t / len);
        phase += kTwoPi * f / rate;
        double v = 0;
        for (int k = 1; k <= 9; k += 2) v += std::sin(k * phase) / k;
        double attack = std::min(1.0, t / 0.01);
        double release = std::min(1.0, (len - t) / 0.06);
        // A slight tremolo makes it read as a buzz rather than a hum.
        double trem = 0.8 + 0.2 * std::sin(kTwoPi * 18.0 * t);
        out[i] = float(0.32 * v * attack * release * trem);
    }
    return out;
}

}  // namespace

SdlAudio::SdlAudio() {
    open_ = openDevice();
    if (!open_) trace("audio: no device could be opened; sounds are silent");
    Uint16 format = 0;
    if (open_ && (!Mix_QuerySpec(&freq_, &format, &channels_) || format != AUDIO_S16SYS || channels_ < 1)) {
        trace("audio: unexpected output format; sounds are silent");
        channels_ = 0;
    }
    if (open_) Mix_AllocateChannels(kChannels);
    makeAssets();
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [name, a] : assets_)
            if (a.chunk) Mix_FreeChunk(a.chunk);
        assets_.clear();
        Mix_CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::openDevice() {
    // A driver named by the user's SDL settings is tried first, as given.
    if (SDL_getenv("SDL_AUDIODRIVER")) {
        if (tryDriver(nullptr)) {
            subsystem_ = true;
            driver_ = SDL_GetCurrentAudioDriver();
            return true;
        }
    } else {
        bool noCard = linuxHasNoSoundCard();
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
            std::string name = SDL_GetAudioDriver(i);
            // "disk" writes a file and "dummy" is the last resort.
            if (name == "disk" || name == "dummy") continue;
            if (noCard && (name == "alsa" || name == "sndio")) continue;
            if (tryDriver(name.c_str())) {
                subsystem_ = true;
                driver_ = name;
                return true;
            }
        }
    }
    if (tryDriver("dummy")) {
        subsystem_ = true;
        driver_ = "dummy";
        return true;
    }
    trace(std::string("audio: ") + Mix_GetError());
    return false;
}

void SdlAudio::makeAssets() {
    addChunk("true1", chime(freq_));
    addChunk("wrong", buzz(freq_));
}

void SdlAudio::addChunk(const std::string& name, std::vector<float> mono) {
    Asset& a = assets_[name];
    if (!open_ || channels_ < 1) return;  // known but silent
    a.samples.resize(mono.size() * channels_);
    for (size_t i = 0; i < mono.size(); ++i) {
        auto s = static_cast<int16_t>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f));
        for (int c = 0; c < channels_; ++c) a.samples[i * channels_ + c] = s;
    }
    a.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(a.samples.data()),
                                static_cast<Uint32>(a.samples.size() * sizeof(int16_t)));
    if (!a.chunk) trace("audio: could not make " + name + ": " + Mix_GetError());
}

void SdlAudio::play(const std::string& asset) {
    auto it = assets_.find(asset);
    if (it == assets_.end()) {
        trace("sound: unknown asset " + asset);
        return;
    }
    if (!it->second.chunk) return;
    Mix_Chunk* chunk = it->second.chunk;
    if (Mix_PlayChannel(-1, chunk, 0) >= 0) return;
    // Every channel busy: cut the oldest rather than drop the new sound.
    int oldest = Mix_GroupOldest(-1);
    if (oldest < 0) oldest = 0;
    Mix_HaltChannel(oldest);
    if (Mix_PlayChannel(oldest, chunk, 0) < 0) trace(std::string("sound: ") + Mix_GetError());
}

int SdlAudio::playingCount() const { return open_ ? Mix_Playing(-1) : 0; }

void SdlAudio::stopAll() {
    if (open_) Mix_HaltChannel(-1);
}
