#pragma once

#include "engine/base/delegate.h"

namespace Engine {

/// The device's vibration: one short pulse on request. A host with something to buzz puts its motor in place (the
/// desktop flashes its window); without one a pulse is felt nowhere. Main thread only.
class Vibration {
public:
    /// One pulse of the motor in place.
    static void Vibrate();

    /// Puts a motor in place; null takes it away.
    static void SetMotor(Action motor);
};

} // namespace Engine
