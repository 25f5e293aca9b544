// What the unit needs of the machine it runs on, behind small interfaces with real and
// recording implementations.
#pragma once

#include <string>
#include <vector>

enum class CursorStyle { Auto, Hand };

class Platform {
public:
    virtual ~Platform() = default;
    virtual void requestFullScreen() = 0;  // a refusal is ignored
    virtual std::string osName() = 0;
    virtual void quitCommand() = 0;  // the player's "quit"
    virtual void appExit() = 0;      // the application-exit call
    virtual void setCursor(CursorStyle c) = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a new instance of the asset from its start; no handle is kept.
    virtual void play(const std::string& asset) = 0;
    virtual void stopAll() = 0;
};

class RecordingPlatform : public Platform {
public:
    void requestFullScreen() override { ++fullScreenRequests; }
    std::string osName() override { return os; }
    void quitCommand() override { exitRoute = "quit"; }
    void appExit() override { exitRoute = "app"; }
    void setCursor(CursorStyle c) override { cursor = c; }

    int fullScreenRequests = 0;
    std::string os = "Linux";
    std::string exitRoute = "none";
    CursorStyle cursor = CursorStyle::Auto;
};

class RecordingAudio : public AudioBackend {
public:
    void play(const std::string& asset) override { log.push_back("play " + asset); }
    void stopAll() override { log.push_back("stopall"); }
    std::vector<std::string> log;
};
