#pragma once

#include <coroutine>
#include <memory>
#include <utility>

namespace Engine {

/// What a routine can `co_await`. Each of them but `EndOfFrame` and `NextFixedStep` ends in a later frame at the
/// earliest, after that frame's updates.
struct NextFrame {};
struct NextFixedStep {};
struct EndOfFrame {};

/// Scaled time.
struct Seconds {
    float value;
};

/// Time that the time scale does not touch.
struct UnscaledSeconds {
    float value;
};

/// The result type of a coroutine that spans frames. `SceneComponent::StartRoutine` runs it at once to its first pause.
/// An exception ends it and is logged. Take its arguments by value, and do not make one of a lambda that captures.
class [[nodiscard]] Routine {
public:
    /// The points of a frame at which routines go on.
    enum class Moment { AfterFixedStep, AfterUpdate, EndOfFrame };

    struct Wait {
        Moment moment = Moment::AfterUpdate;
        double seconds = 0;
        bool scaled = true;
    };

    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame) { return Pause({}); }
        std::suspend_always await_transform(NextFixedStep) { return Pause({.moment = Moment::AfterFixedStep}); }
        std::suspend_always await_transform(EndOfFrame) { return Pause({.moment = Moment::EndOfFrame}); }
        std::suspend_always await_transform(Seconds s) { return Pause({.seconds = s.value}); }
        std::suspend_always await_transform(UnscaledSeconds s) { return Pause({.seconds = s.value, .scaled = false}); }

        std::suspend_always Pause(Wait next) {
            wait = next;
            return {};
        }

        Wait wait;
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&&) = delete;

    ~Routine() {
        if (handle_) handle_.destroy();
    }

private:
    friend class RoutineHandle;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle handle) : handle_(handle) {}

    Handle handle_;
};

/// Refers to a started routine without keeping it going. Main thread only.
class RoutineHandle {
public:
    bool IsRunning() const;

    /// Ends the routine where it paused. One that stops itself runs on to its next pause.
    void Stop() const;

private:
    friend class SceneComponent;
    friend class FrameLoop;
    class Run;

    static RoutineHandle Add(Routine routine);
    void Begin() const;
    static void ResumeAll(Routine::Moment moment);

    std::weak_ptr<Run> run_;
};

} // namespace Engine
