// Test harness: the real stage with recording platform and audio, driven like a pupil would.
#pragma once

#include "common/inspect.h"
#include "common/stage.h"
#include "common/text.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Recording audio that also notes the root clip's frame at each call, so that a test can tell a
// stop before a move from one after it.
struct StampAudio : RecordingAudio {
    const Clip* root = nullptr;
    std::vector<std::string> stamped;  // "stopall@3", "play true1@5"
    std::vector<int> stoppedOn;        // the root's frame at each stop-all
    void play(const std::string& asset) override {
        RecordingAudio::play(asset);
        stamped.push_back("play " + asset + at());
    }
    void stopAll() override {
        RecordingAudio::stopAll();
        stamped.push_back("stopall" + at());
        stoppedOn.push_back(root ? root->currentFrame() : -1);
    }
    std::string at() const { return "@" + std::to_string(root ? root->currentFrame() : 0); }
    std::vector<std::string> take() { return std::exchange(stamped, {}); }
};

// The measure texts get in tests that run without the text engine (installed before the first
// test; a suite that starts the real engine reinstalls it when it ends).
TextEngine* roughTextEngine();

struct Harness {
    RecordingPlatform platform;
    StampAudio audio;
    std::unique_ptr<Stage> stage;
    std::vector<std::string> traces;

    explicit Harness(StageConfig cfg = {}) {
        setTraceSink([this](const std::string& l) { traces.push_back(l); });
        stage = std::make_unique<Stage>(cfg, platform, audio);
    }
    ~Harness() {
        stage.reset();
        setTraceSink(nullptr);
    }
    template <class T>
    Ptr<T> start() {
        return start(create<T>());
    }
    template <class T>
    Ptr<T> start(Ptr<T> r) {
        audio.root = dynamic_cast<const Clip*>(r.get());
        stage->setRoot(r);
        return r;
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) stage->tick();
    }
    DisplayObject* find(const std::string& path) { return findByPath(stage->root().get(), path); }
    // Press and release at the centre of the object at path; returns the path of what was hit.
    std::string click(const std::string& path) {
        DisplayObject* o = find(path);
        if (!o) return "missing";
        Point c = stageCentre(o);
        return clickAt(c.x, c.y);
    }
    std::string clickAt(double x, double y) {
        stage->pointerMove(x, y);
        std::string hit = pathOf(stage->pointerDown(x, y));
        stage->pointerUp(x, y);
        return hit;
    }
    std::vector<std::string> takeSounds() {
        auto s = std::move(audio.log);
        audio.log.clear();
        return s;
    }
};
