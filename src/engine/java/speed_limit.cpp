/*
 * Keeps a token bucket under one mutex: elapsed time adds bytes and each granted block subtracts
 * its size.
 */
#include "engine/java/speed_limit.h"

#include <algorithm>

namespace Engine::Java {

SpeedLimit& SpeedLimit::Shared() {
    static SpeedLimit& shared = *new SpeedLimit;
    return shared;
}

void SpeedLimit::SetRate(std::int64_t bytesPerSecond) {
    const std::lock_guard lock(mutex_);
    rate_ = std::max<std::int64_t>(bytesPerSecond, 0);
    // Starting empty from the present moment keeps earlier time or debt from counting at the new
    // rate.
    budget_ = 0;
    last_ = std::chrono::steady_clock::now();
}

// The caller holds `mutex_`.
void SpeedLimit::Refill() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    budget_ = std::min(budget_ + seconds * static_cast<double>(rate_), static_cast<double>(rate_));
}

bool SpeedLimit::Take(std::size_t count) {
    const std::lock_guard lock(mutex_);
    if (rate_ <= 0) return true;
    Refill();
    if (budget_ <= 0) return false;
    // May fall below zero: at a rate of 1000, taking 3000 from 500 leaves -2500, which blocks for
    // 2.5 seconds.
    budget_ -= static_cast<double>(count);
    return true;
}

bool SpeedLimit::HasBudget() {
    const std::lock_guard lock(mutex_);
    if (rate_ <= 0) return true;
    Refill();
    return budget_ > 0;
}

} // namespace Engine::Java
