#pragma once

#include "engine/input/gesture_recognizer.h"

namespace Engine {

/// Recognises touches that move together: between the minimum and the maximum number of them (1 and 2 unless set).
/// It begins once their centroid has travelled farther than the threshold, executes on each step in which it moves
/// (`FocusDelta`), and ends when the number of touches down leaves that range.
class PanRecognizer : public GestureRecognizer {
public:
    PanRecognizer() { SetMaximumTouches(2); }

    /// In pixels; 0 begins on any movement.
    void SetMovementThreshold(float pixels) { movementThreshold_ = pixels; }

protected:
    void Recognize(float seconds) override;
    void Restart() override { travel_ = {}; }

private:
    float movementThreshold_ = 10;
    Vector2 travel_{};
};

/// Recognises two touches that move apart or together, the wheel's included. It begins once their distance has
/// changed by more than the threshold, executes on each step in which it changes, and ends when one lifts.
class PinchRecognizer : public GestureRecognizer {
public:
    PinchRecognizer();

    /// In pixels of distance.
    static constexpr float kMovementThreshold = 5;

    /// The factor by which the distance between the two touches changed in this step; on the step that began the
    /// gesture, since the touches came down.
    float ScaleMultiplier() const { return multiplier_; }

    /// Weighs `ZoomAmount`: 1, as on touch devices.
    static constexpr float kZoomSpeed = 1;

    /// The signed zoom of this step: m x z when the touches moved apart (m > 1), -z / m when together, 0 when
    /// neither, for the multiplier m and the zoom speed z.
    float ZoomAmount() const;

protected:
    void Recognize(float seconds) override;
    void Restart() override;

private:
    bool spanning_ = false;
    float start_ = 0;
    float distance_ = 0;
    float multiplier_ = 1;
};

} // namespace Engine
