#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Engine::Java {

/// The one budget of bytes per second that every speed-limited transfer draws from. A transfer takes what it is about
/// to write and waits while the budget is spent; the budget refills with time and holds at most one second's worth.
/// Any thread.
class SpeedLimit {
public:
    static SpeedLimit& Shared();

    /// Bytes per second; 0 or less lifts the limit.
    void SetRate(std::int64_t bytesPerSecond);

    /// Whether `count` bytes may go now. A budget that is not empty may go into debt, so that a block larger than one
    /// second's worth still passes.
    bool Take(std::size_t count);

    /// Whether a `Take` would pass now.
    bool HasBudget();

private:
    void Refill();

    std::mutex mutex_;
    std::int64_t rate_ = 0;
    double budget_ = 0;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

} // namespace Engine::Java
