/*
 * Recognises taps and long presses from the tracked touches of each step. Both note where each
 * touch began and fail when one strays or is cancelled before the gesture begins. A tap sequence
 * times the press while touches are tracked and the pause while none are, and its last required
 * lift begins it. A long press runs one clock from the first touch and, once begun, follows
 * movement until the lift.
 */
#include "engine/input/press_gestures.h"

#include "engine/base/errors.h"

#include <algorithm>

namespace Engine {
namespace {

using Starts = std::vector<std::pair<int, Vector2>>;

/// Notes where new touches began, and tells whether every touch stayed within `tolerance` of that and none was
/// cancelled.
bool StayedNear(Starts& starts, const std::vector<Touch>& touches, float tolerance) {
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Cancelled) return false;
        auto found =
            std::find_if(starts.begin(), starts.end(), [&](const auto& start) { return start.first == touch.id; });
        if (found == starts.end()) {
            // Measured from the previous position, so the movement of a touch's first step counts
            // too.
            starts.emplace_back(touch.id, touch.previousPosition);
            found = std::prev(starts.end());
        }
        if (glm::distance(touch.position, found->second) > tolerance) return false;
    }
    return true;
}

} // namespace

void TapRecognizer::SetRequiredTaps(int taps) {
    if (taps < 1) throw ArgumentError("a tap gesture needs one tap at least");
    requiredTaps_ = taps;
}

// True from the first counted tap until the sequence is decided.
bool TapRecognizer::Pending() const {
    return taps_ > 0 && State() == GestureState::Possible;
}

void TapRecognizer::Restart() {
    taps_ = 0;
    pressing_ = false;
    starts_.clear();
}

void TapRecognizer::Recognize(float seconds) {
    if (TrackedTouches().empty()) {
        idleSeconds_ += seconds;
        if (taps_ > 0 && idleSeconds_ > kMaximumIntervalSeconds) Fail();
        return;
    }
    if (!pressing_) {
        pressing_ = true;
        pressSeconds_ = 0;
        mostTouches_ = 0;
        starts_.clear();
        if (taps_ > 0 &&
            (idleSeconds_ > kMaximumIntervalSeconds || glm::distance(FocusPoint(), firstTap_) > kSequenceDistance)) {
            Fail();
            return;
        }
    } else {
        pressSeconds_ += seconds;
    }
    mostTouches_ = std::max(mostTouches_, static_cast<int>(TrackedTouches().size()));
    if (!StayedNear(starts_, TrackedTouches(), kMovementTolerance) || mostTouches_ > MaximumTouches() ||
        pressSeconds_ > kMaximumPressSeconds) {
        Fail();
        return;
    }
    if (TouchesDown() > 0) return;
    pressing_ = false;
    // The minimum is judged only at the lift, because touches may land one after another; too many
    // fail at once.
    if (mostTouches_ < MinimumTouches()) {
        Fail();
        return;
    }
    if (taps_++ == 0) firstTap_ = FocusPoint();
    idleSeconds_ = 0;
    if (taps_ == requiredTaps_) TryBegin(true);
}

void LongPressRecognizer::Restart() {
    holding_ = false;
    heldSeconds_ = 0;
    starts_.clear();
}

void LongPressRecognizer::Recognize(float seconds) {
    if (TrackedTouches().empty()) return;
    if (IsActive()) {
        if (TouchesDown() == 0) {
            End();
        } else if (FocusDelta() != Vector2{}) {
            Change();
        }
        return;
    }
    if (!std::exchange(holding_, true)) {
        heldSeconds_ = 0;
    } else {
        heldSeconds_ += seconds;
    }
    if (!StayedNear(starts_, TrackedTouches(), kMovementTolerance) || TouchesDown() == 0 ||
        static_cast<int>(TrackedTouches().size()) > MaximumTouches()) {
        Fail();
        return;
    }
    // Too few touches only delay the start. The clock runs from the first touch, so where two are
    // needed, a second one landing after 0.5 seconds can begin the gesture at once.
    if (heldSeconds_ >= kDurationSeconds && TouchesDown() >= MinimumTouches()) TryBegin();
}

} // namespace Engine
