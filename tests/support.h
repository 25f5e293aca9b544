// Test harness: the real stage with recording platform and audio, driven like a pupil would.
#pragma once

#include "inspect.h"
#include "stage.h"
#include "text.h"

#include <memory>
#include <string>
#include <vector>

struct Harness {
    RecordingPlatform platform;
    RecordingAudio audio;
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
        auto r = create<T>();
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
