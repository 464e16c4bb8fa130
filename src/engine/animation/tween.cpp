#include "engine/animation/tween.h"

#include "engine/base/log.h"

#include <cmath>

namespace Engine {

Tween::Tween(float duration) : duration_(std::isnan(duration) ? 0.0F : std::max(duration, 0.0F)) {}

Tween& Tween::SetLoops(int count) {
    if (count < kEndless) throw ArgumentError("A tween plays {} times: the count must be -1 or more", count);
    loops_ = count == 0 ? 1 : count;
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

bool Tween::Advance(float seconds) {
    if (ended_) return false;
    if (hasTarget_ && !target_) {
        ended_ = true;
        return false;
    }
    if (!std::exchange(begun_, true)) Begin();
    if (duration_ <= 0) {
        // With no length there is nothing between start and end, however many plays are asked for.
        Apply(1);
        Complete();
        return false;
    }
    elapsed_ += seconds;
    // A long frame may finish several plays; what is left of it goes into the next one.
    while (elapsed_ >= duration_) {
        elapsed_ -= duration_;
        ++completedLoops_;
        if (loops_ != kEndless && completedLoops_ >= loops_) {
            Apply(1);
            Complete();
            return false;
        }
    }
    Apply(elapsed_ / duration_);
    return !ended_;
}

void Tween::Complete() {
    ended_ = true;
    if (onComplete_) onComplete_();
}

} // namespace Engine
