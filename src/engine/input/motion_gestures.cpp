/*
 * Turns the tracked touches of each step into pan and pinch gestures. An idle recognizer measures
 * movement against its threshold and calls TryBegin; an active one calls Change or End. Pinch also
 * keeps the last distance between its touches, so its multiplier is relative to the step before.
 */
#include "engine/input/motion_gestures.h"

#include <glm/geometric.hpp>

namespace Engine {

void PanRecognizer::Recognize(float) {
    const int down = TouchesDown();
    const bool inRange = down >= MinimumTouches() && down <= MaximumTouches();
    if (IsActive()) {
        if (!inRange) {
            End();
        } else if (FocusDelta() != Vector2{}) {
            Change();
        }
        return;
    }
    if (!inRange) {
        travel_ = {};
        return;
    }
    // Steps add up as vectors, so 8 pixels right and 8 back left give 0, not 16.
    travel_ += FocusDelta();
    if (glm::length(travel_) > movementThreshold_) TryBegin();
}

PinchRecognizer::PinchRecognizer() {
    SetMinimumTouches(2);
    SetMaximumTouches(2);
}

float PinchRecognizer::ZoomAmount() const {
    if (multiplier_ > 1) return multiplier_ * kZoomSpeed;
    // A multiplier of 0.5 gives -2 where 2 gives 2, so halving and doubling weigh the same.
    if (multiplier_ < 1 && multiplier_ > 0) return -kZoomSpeed / multiplier_;
    return 0;
}

void PinchRecognizer::Restart() {
    spanning_ = false;
    start_ = 0;
    distance_ = 0;
    multiplier_ = 1;
}

void PinchRecognizer::Recognize(float) {
    const std::vector<Touch>& touches = TrackedTouches();
    const int down = TouchesDown();
    if (down < MinimumTouches() || down > MaximumTouches() || touches.size() != static_cast<size_t>(down)) {
        // A touch lifted or came in addition: the pair is broken.
        if (IsActive()) End();
        spanning_ = false;
        multiplier_ = 1;
        return;
    }
    const float distance = glm::distance(touches[0].position, touches[1].position);
    if (!spanning_) {
        spanning_ = true;
        start_ = distance_ = distance;
        multiplier_ = 1;
        return;
    }
    multiplier_ = distance_ > 0 ? distance / distance_ : 1;
    distance_ = distance;
    if (IsActive()) {
        if (multiplier_ != 1) Change();
        return;
    }
    if (std::abs(distance - start_) > kMovementThreshold) {
        // Measured from the start, so the slow steps below the threshold count too: 100 to 106
        // pixels gives 1.06.
        multiplier_ = start_ > 0 ? distance / start_ : 1;
        TryBegin();
    }
}

} // namespace Engine
