#pragma once

#include "engine/input/gesture_recognizer.h"

#include <utility>
#include <vector>

namespace Engine {

/// Recognises a number of short presses in a row, each with between the minimum and the maximum number of touches
/// (1 and 1 unless set). A press fails when it lasts too long or a touch strays too far from where it began; the next
/// press of a sequence must come soon enough after the last lift and near the first press. A tap is discrete: it goes
/// to `Ended` when its last press lifts, and `FocusPoint` is where that press was.
class TapRecognizer : public GestureRecognizer {
public:
    int RequiredTaps() const { return requiredTaps_; }
    /// Throws `ArgumentError` below 1.
    void SetRequiredTaps(int taps);

    float MaximumPressSeconds() const { return maximumPressSeconds_; }
    void SetMaximumPressSeconds(float seconds) { maximumPressSeconds_ = seconds; }

    /// The longest pause between the lift of one press and the next press.
    float MaximumIntervalSeconds() const { return maximumIntervalSeconds_; }
    void SetMaximumIntervalSeconds(float seconds) { maximumIntervalSeconds_ = seconds; }

    /// In pixels, how far a touch may move from where it began.
    float MovementTolerance() const { return movementTolerance_; }
    void SetMovementTolerance(float pixels) { movementTolerance_ = pixels; }

    /// In pixels, how far a later press of a sequence may be from the first.
    static constexpr float kSequenceDistance = 40;

    /// The presses of the sequence so far.
    int TapCount() const { return taps_; }

protected:
    void Recognize(float seconds) override;
    bool Pending() const override;
    void Restart() override;

private:
    int requiredTaps_ = 1;
    float maximumPressSeconds_ = 0.4F;
    float maximumIntervalSeconds_ = 0.3F;
    float movementTolerance_ = 15;

    int taps_ = 0;
    bool pressing_ = false;
    float pressSeconds_ = 0;
    float idleSeconds_ = 0;
    int mostTouches_ = 0;
    Vector2 firstTap_{};
    std::vector<std::pair<int, Vector2>> starts_;
};

/// Recognises touches held still for a while. It begins once they have been held for `DurationSeconds` without
/// straying farther than the tolerance, executes while they move, and ends when they lift; lifting or straying
/// earlier fails it.
class LongPressRecognizer : public GestureRecognizer {
public:
    float DurationSeconds() const { return durationSeconds_; }
    void SetDurationSeconds(float seconds) { durationSeconds_ = seconds; }

    float MovementTolerance() const { return movementTolerance_; }
    void SetMovementTolerance(float pixels) { movementTolerance_ = pixels; }

protected:
    void Recognize(float seconds) override;
    void Restart() override;

private:
    float durationSeconds_ = 0.5F;
    float movementTolerance_ = 15;

    bool holding_ = false;
    float heldSeconds_ = 0;
    std::vector<std::pair<int, Vector2>> starts_;
};

} // namespace Engine
