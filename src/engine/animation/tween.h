#pragma once

#include "engine/animation/easing.h"
#include "engine/base/delegate.h"

#include <memory>

namespace Engine {

enum class LoopType {
    Restart, ///< Each play runs from the start to the end.
    Yoyo,    ///< Every second play runs back from the end to the start.
};

/// One change of a value over time, stepped at `FramePhase::Animation` from the frame after the one in which it was
/// made. Its start value is taken when its delay has passed. The tween system holds it while it runs; a caller keeps
/// the handle only to change or kill it. A tween with a target ends, without its completion callback, once that
/// target is destroyed. Main thread only.
class Tween {
public:
    static constexpr int kEndless = -1;

    explicit Tween(float duration);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween() = default;

    /// Linear unless set.
    Tween& SetEase(Ease ease);

    /// Plays it `count` times in all, or without end for `kEndless`. Throws `ArgumentError` below `kEndless`; 0 is 1.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);

    /// Seconds before the first play; throws `ArgumentError` when negative.
    Tween& SetDelay(float seconds);

    /// Steps it by real frame time, which the time scale does not touch.
    Tween& SetUnscaledTime(bool unscaled = true);

    /// Called once, when the last play ends, or when it is killed with `complete`.
    Tween& OnComplete(Action action);

    /// Ends it with that object, and lets `Tweens::Kill` find it.
    Tween& SetTarget(Ref<Object> target);

    /// Ends it where it is, or at its end value with the completion callback. Nothing happens to one that has ended.
    void Kill(bool complete = false);

    /// Whether it still waits or runs.
    bool IsActive() const { return !ended_; }
    bool IsComplete() const { return completed_; }
    int CompletedLoops() const { return completedLoops_; }
    bool UsesUnscaledTime() const { return unscaled_; }
    const Ref<Object>& Target() const { return target_; }
    bool HasTarget() const { return hasTarget_; }

    /// Runs its time on by so many seconds; false once it has ended. The tween system calls it.
    bool Advance(float seconds);

protected:
    /// Takes the start value, when the first play begins.
    virtual void Begin() = 0;

    /// Sets the value for an eased progress, 0 at the start and 1 at the end.
    virtual void Apply(float eased) = 0;

private:
    void ApplyAt(int loop, float progress);
    void Complete();

    float duration_;
    float delay_ = 0;
    float elapsed_ = 0;
    Ease ease_ = Ease::Linear;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    int completedLoops_ = 0;
    Action onComplete_;
    Ref<Object> target_;
    bool hasTarget_ = false;
    bool unscaled_ = false;
    bool begun_ = false;
    bool ended_ = false;
    bool completed_ = false;
};

} // namespace Engine
