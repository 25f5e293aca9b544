// Draws a stage's display tree into ARGB32 pixels, and a stage out to a PNG file.
#pragma once

#include "display.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Stage;

class Renderer {
public:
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
    // area shows but the letterbox colour.
    void render(Stage& stage, uint8_t* pixels, int width, int height, int stride, double scale, double offsetX,
                double offsetY);

private:
    uint32_t background_ = 0xFFFFFFFF;
    uint32_t letterbox_ = 0xFF000000;  // the bars around it
};

// The stage at `scale` times its size, as a PNG file. False, with a trace line, on failure.
bool writeStagePng(Stage& stage, const std::string& file, double scale = 1);
