/*
 * Keeps two running times, scaled and unscaled, which `BeginFrame` advances once per call, and a
 * real-time reading that does not depend on frames.
 */
#include "engine/scene/time.h"

#include "engine/base/errors.h"

#include <chrono>

namespace Engine {
namespace {

constexpr float kHighestTimeScale = 100;

const std::chrono::steady_clock::time_point startup = std::chrono::steady_clock::now();
std::function<double()> realtimeClock;

} // namespace

void Time::SetTimeScale(float scale) {
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(scale >= 0 && scale <= kHighestTimeScale)) {
        throw ArgumentError("The time scale must be from 0 to {}, not {}.", kHighestTimeScale, scale);
    }
    timeScale_ = scale;
}

double Time::RealtimeSinceStartup() {
    if (realtimeClock) return realtimeClock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startup).count();
}

void Time::SetRealtimeClock(std::function<double()> clock) {
    realtimeClock = std::move(clock);
}

void Time::BeginFrame(float unscaledDeltaTime) {
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDeltaTime;
    // At scale 0.5 a frame of 0.02 seconds counts as 0.01; at 0 only the unscaled time moves on.
    deltaTime_ = unscaledDeltaTime * timeScale_;
    unscaledElapsed_ += unscaledDeltaTime_;
    elapsed_ += deltaTime_;
}

} // namespace Engine
