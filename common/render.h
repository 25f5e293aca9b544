// Draws a stage's display tree into ARGB32 pixels, and a stage out to a PNG file.
#pragma once

#include "common/display.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Stage;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Where a stage of stageW by stageH lands in an output of outW by outH: scaled to fit,
    // keeping its aspect, centred.
    struct Fit {
        double scale = 1, offsetX = 0, offsetY = 0;
    };
    static Fit fit(int stageW, int stageH, int outW, int outH);

    void setBackground(uint32_t argb) { background_ = argb; }  // the stage's own area
    uint32_t background() const { return background_; }

    // Draws the stage into caller-owned premultiplied ARGB32 pixels (rows of `stride` bytes),
    // the stage's top-left at (offsetX, offsetY), scaled by `scale`. Nothing outside the stage
    // area shows but the letterbox colour. While a drag runs, a frame in which nothing but the
    // dragged object has moved is a copy of what was drawn, the object shifted by whole pixels.
    void render(Stage& stage, uint8_t* pixels, int width, int height, int stride, double scale, double offsetX,
                double offsetY);
    // Whether the last frame was such a copy.
    bool copiedLastFrame() const { return copied_; }

private:
    struct DragLayers;
    bool drawLayers(Stage& stage, DisplayObject& at, const Matrix& view, int width, int height);
    std::unique_ptr<DragLayers> layers_;
    uint64_t lastChanges_ = 0;
    bool copied_ = false;
    std::weak_ptr<void> lastStage_;
    uint32_t background_ = 0xFFFFFFFF;
    uint32_t letterbox_ = 0xFF000000;  // the bars around it
};

// The stage at `scale` times its size, as a PNG file. False, with a trace line, on failure.
bool writeStagePng(Stage& stage, const std::string& file, double scale = 1);
