#pragma once

#include "engine/base/delegate.h"

#include <memory>

namespace Engine {

/// One change of a value over time, stepped at `FramePhase::Animation` by scaled frame time from the frame after the
/// one in which it was made. Its start value is taken when it begins. The tween system holds it while it runs; a
/// caller keeps the handle only to change it. A tween with a target ends, without its completion callback, once that
/// target is destroyed. Main thread only.
class Tween {
public:
    static constexpr int kEndless = -1;

    explicit Tween(float duration);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween() = default;

    /// Plays it `count` times in all, each from the start to the end, or without end for `kEndless`. Throws
    /// `ArgumentError` below `kEndless`; 0 is 1.
    Tween& SetLoops(int count);

    /// Called once, when the last play ends.
    Tween& OnComplete(Action action);

    /// Ends it with that object.
    Tween& SetTarget(Ref<Object> target);

    /// Ends it where it is, without the completion callback. Nothing happens to one that has ended.
    void Kill() { ended_ = true; }

    /// Whether it still runs.
    bool IsActive() const { return !ended_; }

    /// Runs its time on by so many seconds; false once it has ended. The tween system calls it.
    bool Advance(float seconds);

protected:
    /// Takes the start value, when the first play begins.
    virtual void Begin() = 0;

    /// Sets the value for a progress, 0 at the start and 1 at the end.
    virtual void Apply(float progress) = 0;

private:
    void Complete();

    float duration_;
    float elapsed_ = 0;
    int loops_ = 1;
    int completedLoops_ = 0;
    Action onComplete_;
    Ref<Object> target_;
    bool hasTarget_ = false;
    bool begun_ = false;
    bool ended_ = false;
};

} // namespace Engine
