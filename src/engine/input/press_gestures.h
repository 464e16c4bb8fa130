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

    /// The longest press.
    static constexpr float kMaximumPressSeconds = 0.4F;

    /// The longest pause between the lift of one press and the next press.
    static constexpr float kMaximumIntervalSeconds = 0.3F;

    /// In pixels, how far a touch may move from where it began.
    static constexpr float kMovementTolerance = 15;

    /// In pixels, how far a later press of a sequence may be from the first.
    static constexpr float kSequenceDistance = 40;

protected:
    void Recognize(float seconds) override;
    bool Pending() const override;
    void Restart() override;

private:
    int requiredTaps_ = 1;

    int taps_ = 0;
    bool pressing_ = false;
    float pressSeconds_ = 0;
    float idleSeconds_ = 0;
    int mostTouches_ = 0;
    Vector2 firstTap_{};
    std::vector<std::pair<int, Vector2>> starts_;
};

/// Recognises touches held still for a while. It begins once they have been held for `kDurationSeconds` without
/// straying farther than `kMovementTolerance`, executes while they move, and ends when they lift; lifting or straying
/// earlier fails it.
class LongPressRecognizer : public GestureRecognizer {
public:
    static constexpr float kDurationSeconds = 0.5F;

    /// In pixels, how far a touch may move from where it began.
    static constexpr float kMovementTolerance = 15;

protected:
    void Recognize(float seconds) override;
    void Restart() override;

private:
    bool holding_ = false;
    float heldSeconds_ = 0;
    std::vector<std::pair<int, Vector2>> starts_;
};

} // namespace Engine
