// Shared by the book's benchmarks: frames pass as soon as there is work for them.
#pragma once

#include "common/stage.h"

#include <chrono>
#include <thread>

// Ticks the stage whenever it has work, until `done` holds; false if that takes over 20 s.
template <class F>
bool runFramesUntil(Stage& stage, F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        if (stage.needsTicks())
            stage.tick();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}
