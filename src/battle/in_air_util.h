#pragma once

#include "battle/math_util.h"

namespace pell::ruk::utils {

/// The knock-up: the velocity with which a unit that a circle or rectangle area hit reaches is thrown into the air,
/// and the constants of its flight. Pure, and the same hit always gives the same velocity, so the battle systems call
/// it from their jobs on any thread.
class InAirUtil {
public:
    /// The height bounds, in metres, of the largest and of the smallest upward start speed.
    static constexpr float INAIR_HEIGHT_MAX = 8;
    static constexpr float INAIR_HEIGHT_MIN = 3;
    static constexpr float HORIZONTAL_OUTOFRANGE_RATIO = 0.8F;
    /// The flight-time bounds, in seconds, of the largest and of the smallest upward start speed.
    static constexpr float INAIR_TIME_MAX = 2;
    static constexpr float INAIR_TIME_MIN = 0.5F;

    /// Downward, in metres per second squared.
    static constexpr float inAirAcceleration = 12;
    /// The largest and the smallest upward start speed, in metres per second.
    static inline const float velocityVerticalMax =
        std::min(inAirAcceleration * 0.5F * INAIR_TIME_MAX, std::sqrt(inAirAcceleration* INAIR_HEIGHT_MAX));
    static inline const float velocityVerticalMin =
        std::max(inAirAcceleration * 0.5F * INAIR_TIME_MIN, std::sqrt(inAirAcceleration* INAIR_HEIGHT_MIN));

    /// A unit at the ground point `position` hit by a circle of radius `size` around `center` flies straight away from
    /// it; every such unit rises at the same speed.
    static Vector3 GetRandomVelocityCircle(Vector2 position, Vector2 center, float size);

    /// A unit hit by a rectangle of width `size` that starts at `startPoint` and runs along the unit vector
    /// `direction`, with the unit side vector `normal`, flies forward and 45 degrees towards its side of the axis (to
    /// -`normal` near the axis), less hard the farther it stands from the axis.
    static Vector3 GetRandomVelocityRectangle(Vector2 position, Vector2 startPoint, float size, Vector2 direction,
                                              Vector2 normal);
};

} // namespace pell::ruk::utils
