#include "battle/in_air_util.h"

namespace pell::ruk::utils {
namespace {

// Fixed draws of the throw's strength, so that a hit always throws the same way.
constexpr float kCircleHorizontal = 0.98830765F;
constexpr float kCircleVertical = 0.6116816F;
constexpr float kNearAxisHorizontal = 0.60536456F;
constexpr float kNearAxisVertical = 0.32064188F;
constexpr float kOffAxisHorizontal = 0.33886743F;
constexpr float kOffAxisVertical = 0.60536456F;

/// The half width of the band around a rectangle's axis, in half widths of the rectangle.
constexpr float kAxisBand = 0.25F;
/// Close to the square root of 2, which halves a diagonal of two unit vectors.
constexpr float kDiagonal = 1.414F;

float UpwardSpeed(float strength) {
    return InAirUtil::velocityVerticalMin +
           (InAirUtil::velocityVerticalMax - InAirUtil::velocityVerticalMin) * strength;
}

} // namespace

Vector3 InAirUtil::GetRandomVelocityCircle(Vector2 position, Vector2 center, float size) {
    const Vector2 away = Engine::NormalizeOrZero(position - center);
    const float horizontal = size * HORIZONTAL_OUTOFRANGE_RATIO / 3;
    return {horizontal * away.x * kCircleHorizontal, UpwardSpeed(kCircleVertical),
            horizontal * away.y * kCircleHorizontal};
}

Vector3 InAirUtil::GetRandomVelocityRectangle(Vector2 position, Vector2 startPoint, float size, Vector2 direction,
                                              Vector2 normal) {
    const float horizontal = size * 0.5F * HORIZONTAL_OUTOFRANGE_RATIO / 3;
    // -1 to 1 across the rectangle.
    const float offset = glm::dot(position - startPoint, normal) / size * 2;
    const float side = offset > kAxisBand ? 1.0F : -1.0F;
    const float least = 0.4F / (2 * std::abs(offset) + 1);
    const bool nearAxis = -kAxisBand <= offset && offset <= kAxisBand;
    const float horizontalDraw = nearAxis ? kNearAxisHorizontal : kOffAxisHorizontal;
    const float verticalDraw = nearAxis ? kNearAxisVertical : kOffAxisVertical;
    const float strength = least + (1 - least) * horizontalDraw;
    const float upward = InAirUtil::velocityVerticalMin +
                         verticalDraw * (InAirUtil::velocityVerticalMax - InAirUtil::velocityVerticalMin);
    return {horizontal * ((direction.x + side * normal.x) / kDiagonal) * strength, upward,
            horizontal * ((direction.y + side * normal.y) / kDiagonal) * strength};
}

} // namespace pell::ruk::utils
