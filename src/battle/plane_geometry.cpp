/*
 * Measures distances to segments and tests containment and crossings, mostly by the signs of cross
 * products. Most functions work on x and z alone, but GetNearestPositionLineSegment measures in
 * all three dimensions. The obstacle search rests on the point-to-segment distance, and all
 * distances returned stay squared.
 */
#include "battle/math_util.h"

#include <limits>

// The ground-plane half of MathUtil.

namespace pell::ruk::utils {
namespace {

Vector2 Ground(Vector3 point) {
    return {point.x, point.z};
}

/// The y of the cross product u x w.
float CrossY(Vector3 u, Vector3 w) {
    return u.z * w.x - u.x * w.z;
}

double Sign(float value) {
    return value > 0 ? 1.0 : value < 0 ? -1.0 : 0.0;
}

} // namespace

float MathUtil::DistSqPointLineSegment(Vector2 vector1, Vector2 vector2, Vector2 vector3) {
    const Vector2 along = vector2 - vector1;
    const float lengthSq = glm::dot(along, along);
    if (lengthSq == 0) return Engine::LengthSquared(vector3 - vector1);
    // The share of the segment at which the foot of the perpendicular falls. From (0, 0) to (4, 0)
    // with the point (1, 3), t = 4 / 16 = 0.25, the foot is (1, 0) and the result 9.
    const float t = glm::dot(along, vector3 - vector1) / lengthSq;
    if (t < 0) return Engine::LengthSquared(vector3 - vector1);
    if (t > 1) return Engine::LengthSquared(vector3 - vector2);
    return Engine::LengthSquared(vector3 - (vector1 + along * t));
}

Vector3 MathUtil::GetNearestPositionLineSegment(Vector3 c, Vector3 a, Vector3 b) {
    const Vector3 d = b - a;
    const float s = glm::dot(c - a, d);
    const float lengthSq = glm::dot(d, d);
    // At s = 0 the point is a either way; so is it for a segment without length.
    if (s <= 0) return a;
    if (s > lengthSq) return b;
    // The division is reached only with 0 < s <= lengthSq, so the divisor is not zero.
    return a + d * (s / lengthSq);
}

float MathUtil::CalNearestDistSqObstacle(std::span<const Vector4> obs, Vector3 position, int& nearestPositionIndex) {
    constexpr std::size_t kCorners = 4;
    nearestPositionIndex = -1;
    float best = std::numeric_limits<float>::max();
    const Vector2 point = Ground(position);
    // Integer division drops a partial obstacle: 10 elements leave 8 to read.
    const std::size_t whole = obs.size() / kCorners * kCorners;
    for (std::size_t i = 0; i < whole; ++i) {
        // The fourth side closes the outline back to the obstacle's first corner.
        const std::size_t first = i / kCorners * kCorners;
        // Element 5 pairs with 6, while element 7 wraps round to 4.
        const std::size_t next = first + (i - first + 1) % kCorners;
        const float distance = DistSqPointLineSegment({obs[i].z, obs[i].w}, {obs[next].z, obs[next].w}, point);
        // Strictly less, so of equally near sides the first one wins. Without a whole obstacle the
        // result stays the largest float, with index -1.
        if (distance < best) {
            best = distance;
            nearestPositionIndex = static_cast<int>(i);
        }
    }
    return best;
}

bool MathUtil::IsPointInRectangle(Vector2 P, Vector2 A, Vector2 B, Vector2 C, Vector2 D) {
    const float t1 = Cross(A - B, A - P);
    const float t2 = Cross(C - D, C - P);
    const float t3 = Cross(B - C, B - P);
    const float t4 = Cross(D - A, D - P);
    // Opposite sides are tested in pairs. Their directions run against each other, so the two
    // cross products share a sign only when P lies between the sides. The other winding flips all
    // four signs and leaves the products as they are; a point on a side gives 0 and is outside.
    return t1 * t2 > 0 && t3 * t4 > 0;
}

bool MathUtil::IsPointInCircle(Vector2 point, Vector2 center, float radius) {
    return Engine::LengthSquared(point - center) <= radius * radius;
}

bool MathUtil::IsPointInSectorClockwise(Vector2 point, Vector2 center, Vector2 v1, Vector2 v2, float radius) {
    const Vector2 d = point - center;
    if (Engine::LengthSquared(d) > radius * radius) return false;
    // The point must be clockwise of `v1`, and `v2` clockwise of the point. From v1 = (0, 1) to v2
    // = (1, 0), the offset (1, 1) gives 1 and 1 and passes.
    return d.x * v1.y - d.y * v1.x >= 0 && d.y * v2.x - d.x * v2.y >= 0;
}

bool MathUtil::IsPointInSectorAngle(Vector2 point, Vector2 center, float radius, Vector2 u, float cosAngle) {
    const Vector2 d = point - center;
    const float length = std::sqrt(Engine::LengthSquared(d));
    // Multiplying by the length instead of dividing lets the centre itself pass, as 0 >= 0.
    return length <= radius && glm::dot(d, u) >= length * cosAngle;
}

bool MathUtil::IsIntersection(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const double s1 = Sign(CrossY(d - c, a - c));
    const double s2 = Sign(CrossY(d - c, b - c));
    // Equal signs put a and b on the same side of the line cd. Segments on one line give 0 and 0,
    // so they do not count as crossing even where they overlap.
    if (IsApproximately(s1, s2)) return false;
    const double s3 = Sign(CrossY(b - a, c - a));
    const double s4 = Sign(CrossY(b - a, d - a));
    return !IsApproximately(s3, s4);
}

bool MathUtil::TryGetIntersectPoint(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3& intersectPos) {
    // Set first, so that each false return leaves the zero vector.
    intersectPos = {};
    const Vector2 A = Ground(a);
    const Vector2 B = Ground(b);
    const Vector2 C = Ground(c);
    const Vector2 D = Ground(d);
    const float den = (B.x - A.x) * (D.y - C.y) - (B.y - A.y) * (D.x - C.x);
    if (den == 0) return false;
    // `u` is the position along cd and `t` the one along ab. For ab from (0, 0) to (4, 0) and cd
    // from (1, -1) to (1, 1), den = 8, u = 0.5 and t = 0.25, which gives the crossing (1, 0).
    const float u = ((B.y - A.y) * (C.x - A.x) - (B.x - A.x) * (C.y - A.y)) / den;
    if (u > 1 || u < 0) return false;
    const float t = ((D.y - C.y) * (C.x - A.x) - (C.y - A.y) * (D.x - C.x)) / den;
    if (t < 0 || t > 1) return false;
    intersectPos = {A.x + (B.x - A.x) * t, 0, A.y + (B.y - A.y) * t};
    return true;
}

} // namespace pell::ruk::utils
