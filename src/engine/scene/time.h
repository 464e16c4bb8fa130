#pragma once

#include <functional>

namespace Engine {

/// The clocks of the frame loop, in seconds. Main thread only, but for `RealtimeSinceStartup`.
class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02F;

    /// The number of the frame in progress; 0 before the first.
    static int FrameCount() { return frameCount_; }

    /// The scaled length of this frame, or of the fixed step in progress.
    static float DeltaTime() { return deltaTime_; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime_; }

    /// The sum of all frames so far.
    static double Elapsed() { return elapsed_; }
    static double UnscaledElapsed() { return unscaledElapsed_; }

    static float TimeScale() { return timeScale_; }

    /// Holds from the next frame on. Throws `ArgumentError` unless it is from 0 to 100.
    static void SetTimeScale(float scale);

    /// A monotonic clock that also runs within a frame.
    static double RealtimeSinceStartup();

    /// Puts another clock behind `RealtimeSinceStartup`.
    static void SetRealtimeClock(std::function<double()> clock);

private:
    friend class FrameLoop;

    static void BeginFrame(float unscaledDeltaTime);

    static inline int frameCount_ = 0;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double elapsed_ = 0;
    static inline double unscaledElapsed_ = 0;
    static inline float timeScale_ = 1;
};

} // namespace Engine
