#pragma once

#include "engine/scene/frame_loop.h"
#include "engine/scene/time.h"

#include <chrono>
#include <thread>

namespace Testing {

inline constexpr float kFrame = 1.0F / 60;

inline void StepFrames(int count = 1, float seconds = kFrame) {
    for (int i = 0; i < count; ++i) Engine::FrameLoop::Step(seconds);
}

/// Steps until `done()` holds, for work that another thread does. False when a minute of real time was not enough.
template <class Done>
[[nodiscard]] bool StepUntil(Done done, float seconds = kFrame) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        StepFrames(1, seconds);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

/// From now on real time passes only by frames.
inline void UseSteppedRealtime() {
    Engine::Time::SetRealtimeClock(Engine::Time::UnscaledElapsed);
}

} // namespace Testing
