#include "engine/base/math.h"

#include <glm/gtc/quaternion.hpp>

namespace Engine {
namespace {

float ToPositiveDegrees(float radians) {
    const float degrees = radians * kRadiansToDegrees;
    // Rounding noise just below zero stays zero instead of becoming a full turn.
    return degrees < -1e-4F ? degrees + 360 : std::max(degrees, 0.0F);
}

} // namespace

Quaternion AngleAxis(float degrees, Vector3 axis) {
    return glm::angleAxis(degrees * kDegreesToRadians, NormalizeOrZero(axis));
}

Quaternion FromEuler(Vector3 degrees) {
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

Vector3 ToEuler(Quaternion rotation) {
    const glm::mat3 m = glm::mat3_cast(rotation);
    const float level = std::hypot(m[2].x, m[2].z);
    const float pitch = ToPositiveDegrees(std::atan2(-m[2].y, level));
    // Looking straight up or down, yaw and roll are one turn; it is reported as yaw.
    if (level < 1e-4F) return {pitch, ToPositiveDegrees(std::atan2(-m[0].z, m[0].x)), 0};
    return {pitch, ToPositiveDegrees(std::atan2(m[2].x, m[2].z)), ToPositiveDegrees(std::atan2(m[0].y, m[1].y))};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 z = NormalizeOrZero(forward);
    if (z == Vector3{}) return kNoRotation;
    Vector3 x = NormalizeOrZero(glm::cross(up, z));
    if (x == Vector3{}) x = glm::normalize(glm::cross(std::abs(z.y) < 0.9F ? kUp : -z.y * kForward, z));
    return glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
}

Matrix4 ComposeMatrix(Vector3 position, Quaternion rotation, Vector3 scale) {
    const glm::mat3 axes = glm::mat3_cast(rotation);
    return {Vector4(axes[0] * scale.x, 0), Vector4(axes[1] * scale.y, 0), Vector4(axes[2] * scale.z, 0),
            Vector4(position, 1)};
}

} // namespace Engine
