#include "engine/animation/tween.h"

#include "engine/base/log.h"

#include <cmath>

namespace Engine {

Tween::Tween(float duration) : duration_(std::isnan(duration) ? 0.0F : std::max(duration, 0.0F)) {}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (count < kEndless) throw ArgumentError("A tween plays {} times: the count must be -1 or more", count);
    loops_ = count == 0 ? 1 : count;
    loopType_ = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (!(seconds >= 0)) throw ArgumentError("A tween cannot wait {} seconds", seconds);
    delay_ = seconds;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}

Tween& Tween::OnComplete(Action action) {
    onComplete_ = std::move(action);
    return *this;
}

Tween& Tween::SetTarget(Ref<Object> target) {
    target_ = std::move(target);
    hasTarget_ = static_cast<bool>(target_);
    return *this;
}

void Tween::Kill(bool complete) {
    if (ended_) return;
    if (complete) {
        if (hasTarget_ && !target_) {
            ended_ = true;
            return;
        }
        if (!std::exchange(begun_, true)) Begin();
        completedLoops_ = loops_ == kEndless ? completedLoops_ + 1 : loops_;
        ApplyAt(completedLoops_ - 1, 1);
        Complete();
        return;
    }
    ended_ = true;
}

bool Tween::Advance(float seconds) {
    if (ended_) return false;
    if (hasTarget_ && !target_) {
        ended_ = true;
        return false;
    }
    if (delay_ > 0) {
        delay_ -= seconds;
        if (delay_ > 0) return true;
        seconds = -delay_;
        delay_ = 0;
    }
    if (!std::exchange(begun_, true)) Begin();
    if (duration_ <= 0) {
        // With no length there is nothing between start and end, however many plays are asked for.
        completedLoops_ = loops_ == kEndless ? 1 : loops_;
        ApplyAt(completedLoops_ - 1, 1);
        Complete();
        return false;
    }
    elapsed_ += seconds;
    // A long frame may finish several plays; what is left of it goes into the next one.
    while (elapsed_ >= duration_) {
        elapsed_ -= duration_;
        ++completedLoops_;
        if (loops_ != kEndless && completedLoops_ >= loops_) {
            ApplyAt(completedLoops_ - 1, 1);
            Complete();
            return false;
        }
    }
    ApplyAt(completedLoops_, elapsed_ / duration_);
    return !ended_;
}

void Tween::ApplyAt(int loop, float progress) {
    const bool backwards = loopType_ == LoopType::Yoyo && loop % 2 == 1;
    Apply(Eased(ease_, backwards ? 1 - progress : progress));
}

void Tween::Complete() {
    ended_ = true;
    completed_ = true;
    if (onComplete_) onComplete_();
}

} // namespace Engine
