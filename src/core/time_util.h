#pragma once

#include <chrono>
#include <cstdint>

namespace Tarn::Core {

/// Clocks of the framework, for any thread. `Now` counts calendar seconds, with an offset for the server's clock;
/// `NowTime` is the monotonic clock of the timers.
class TimeUtil {
public:
    /// A moment on the UTC clock, in 100-nanosecond ticks.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    using Date = std::chrono::sys_time<Ticks>;

    static constexpr Date TIME1970 = std::chrono::sys_days(std::chrono::year(1970) / 1 / 1);

    /// Added to the device's clock by `Now`.
    static inline Ticks m_TimeOffestToServer{0};

    /// For game code; the framework reads neither.
    static inline Ticks m_DayOffest = std::chrono::hours(-5);
    static inline std::int64_t m_StartupTime = 0;

    /// Whole seconds since 1970-01-01 00:00 UTC, by the device's clock plus `m_TimeOffestToServer`.
    static std::int64_t Now();

    /// Whole seconds from 1970-01-01 00:00 UTC to `date`, cut toward zero, so negative before it.
    static std::int64_t DateTimeToTick(Date date);

    /// Seconds on a monotonic clock, with sub-second resolution: the engine's real time since start-up.
    static float NowTime();
};

} // namespace Tarn::Core
