/*
 * Holds one process-wide motor that SetMotor replaces; Vibrate runs a copy of it, if set.
 */
#include "engine/input/vibration.h"

namespace Engine {
namespace {

Action& Motor() {
    static Action motor;
    return motor;
}

} // namespace

void Vibration::Vibrate() {
    if (const Action motor = Motor()) motor();
}

void Vibration::SetMotor(Action motor) {
    Motor() = std::move(motor);
}

} // namespace Engine
