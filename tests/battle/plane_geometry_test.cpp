/*
 * Checks the plane geometry and the throw velocities against values worked out by hand. The cases
 * concentrate on the edges: segments of zero length, points exactly on a border, parallel lines
 * and empty input. Ground positions appear in two forms, as a Vector2 or as the x and z of a
 * Vector3, and several cases give heights that must not affect the result.
 */
#include "battle/in_air_util.h"
#include "battle/math_util.h"

#include <gmock/gmock.h>

#include <limits>

namespace pell::ruk::utils {
namespace {

TEST(MathUtil, TheSquaredDistanceToASegmentIsToItsNearestPoint) {
    const struct {
        Vector2 point;
        float distanceSq;
    } cases[] = {
        {{-3, 4}, 25},  // beyond the first end
        {{14, -4}, 32}, // beyond the second end
        {{5, 3}, 9},    // beside the middle
        {{0, -2}, 4},   // beside the first end
        {{7, 0}, 0},    // on it
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(MathUtil::DistSqPointLineSegment({0, 0}, {10, 0}, c.point), c.distanceSq) << c.point.x;
    }
    // A segment of zero length is treated as a point: from (1, 1) to (4, 5) is 3 and 4, so 25.
    EXPECT_FLOAT_EQ(MathUtil::DistSqPointLineSegment({1, 1}, {1, 1}, {4, 5}), 25);

    // The projection is clamped to the segment: x = -5 gives the first end, 15 the second, and 4
    // stays as it is. The last call has equal ends and returns that point.
    EXPECT_EQ(MathUtil::GetNearestPositionLineSegment({-5, 1, 1}, {0, 0, 0}, {10, 0, 0}), Vector3(0, 0, 0));
    EXPECT_EQ(MathUtil::GetNearestPositionLineSegment({15, 1, 1}, {0, 0, 0}, {10, 0, 0}), Vector3(10, 0, 0));
    EXPECT_EQ(MathUtil::GetNearestPositionLineSegment({4, 3, -2}, {0, 0, 0}, {10, 0, 0}), Vector3(4, 0, 0));
    EXPECT_EQ(MathUtil::GetNearestPositionLineSegment({4, 3, -2}, {2, 2, 2}, {2, 2, 2}), Vector3(2, 2, 2));
}

/// A square obstacle with corners given by their ground position (z, w).
void AddSquare(std::vector<Vector4>& obstacles, float x, float z, float size) {
    // Corners go round the outline in order, since consecutive corners form a side. Side i starts
    // at corner i, and the last side returns to the first corner.
    for (const Vector2 corner :
         {Vector2{x, z}, Vector2{x + size, z}, Vector2{x + size, z + size}, Vector2{x, z + size}}) {
        obstacles.emplace_back(0, 0, corner.x, corner.y);
    }
}

TEST(MathUtil, TheNearestObstacleSideClosesEachOutlineAndNeverJoinsTwo) {
    std::vector<Vector4> obstacles;
    AddSquare(obstacles, 0, 0, 4);
    // Starts at a value that none of the calls should leave behind, so an index that was not
    // written would be noticed.
    int index = 7;
    // Just outside the fourth side, from the last corner back to the first.
    EXPECT_FLOAT_EQ(MathUtil::CalNearestDistSqObstacle(obstacles, {-0.5F, 9, 2}, index), 0.25F);
    EXPECT_EQ(index, 3);
    // The point (2, 5) lies 1 beyond side 2, which runs from (4, 4) to (0, 4).
    EXPECT_FLOAT_EQ(MathUtil::CalNearestDistSqObstacle(obstacles, {2, 0, 5}, index), 1);
    EXPECT_EQ(index, 2);

    AddSquare(obstacles, 10, 10, 2);
    // Near the line from the first obstacle's last corner (0, 4) to the second's first corner (10, 10).
    EXPECT_FLOAT_EQ(MathUtil::CalNearestDistSqObstacle(obstacles, {2, 0, 7}, index), 9);
    // Side 2 at z = 4 is 3 away, hence 9. A line joining the two squares would pass closer, at a
    // squared distance of about 2.4, and would have won.
    EXPECT_EQ(index, 2);
    EXPECT_FLOAT_EQ(MathUtil::CalNearestDistSqObstacle(obstacles, {13, 0, 11}, index), 1);
    // Indices run on across obstacles: the second square owns 4 to 7, and side 5 goes from (12,
    // 10) to (12, 12).
    EXPECT_EQ(index, 5);

    // A trailing partial obstacle is not read.
    obstacles.emplace_back(0, 0, 2, 7.5F);
    // The ninth corner, (2, 7.5), is just 0.5 from the point asked about, so reading it would
    // change the index.
    MathUtil::CalNearestDistSqObstacle(obstacles, {2, 0, 7}, index);
    EXPECT_EQ(index, 2);

    // With no obstacles the distance is the largest float, so a "closer than" comparison fails by
    // itself, and the index is -1.
    EXPECT_EQ(MathUtil::CalNearestDistSqObstacle({}, {1, 2, 3}, index), std::numeric_limits<float>::max());
    EXPECT_EQ(index, -1);
}

TEST(MathUtil, AreaTestsAndTheirBoundaries) {
    const Vector2 a{0, 0};
    const Vector2 b{4, 0};
    const Vector2 c{4, 2};
    const Vector2 d{0, 2};
    EXPECT_TRUE(MathUtil::IsPointInRectangle({1, 1}, a, b, c, d));
    // The corners may go round in either direction.
    EXPECT_TRUE(MathUtil::IsPointInRectangle({1, 1}, d, c, b, a));
    // The border does not belong to the rectangle: two points lie on its sides and one is a
    // corner. The circle below does include its rim.
    for (const Vector2 outside : {Vector2{2, 0}, Vector2{4, 1}, Vector2{0, 0}, Vector2{5, 1}, Vector2{2, -0.1F}}) {
        EXPECT_FALSE(MathUtil::IsPointInRectangle(outside, a, b, c, d)) << outside.x << "," << outside.y;
    }

    EXPECT_TRUE(MathUtil::IsPointInCircle({3, 4}, {0, 0}, 5));
    EXPECT_FALSE(MathUtil::IsPointInCircle({3, 4.01F}, {0, 0}, 5));

    // A quarter from straight up clockwise to the right.
    const auto inQuarter = [](Vector2 point) {
        return MathUtil::IsPointInSectorClockwise(point, {0, 0}, {0, 1}, {1, 0}, 2);
    };
    EXPECT_TRUE(inQuarter({1, 1}));
    EXPECT_FALSE(inQuarter({-1, 1}));
    EXPECT_FALSE(inQuarter({1, -1}));
    EXPECT_TRUE(inQuarter({0, 2}));
    EXPECT_TRUE(inQuarter({2, 0}));
    // Between the two directions but too far out: 1.5 and 1.5 give a length of about 2.12, over
    // the radius of 2.
    EXPECT_FALSE(inQuarter({1.5F, 1.5F}));

    // Within 60 degrees either side of +x.
    EXPECT_TRUE(MathUtil::IsPointInSectorAngle({1, 1.5F}, {0, 0}, 3, {1, 0}, 0.5F));
    // The last argument is the cosine of the half angle. (1, 1.5) has a cosine of about 0.555 and
    // passes, while (1, 2) has 0.447 and fails. (3, 1) is within the angle but 3.16 away.
    EXPECT_FALSE(MathUtil::IsPointInSectorAngle({1, 2}, {0, 0}, 3, {1, 0}, 0.5F));
    EXPECT_FALSE(MathUtil::IsPointInSectorAngle({3, 1}, {0, 0}, 3, {1, 0}, 0.5F));

    EXPECT_EQ(MathUtil::Cross({1, 0}, {0, 1}), 1);
    EXPECT_TRUE(MathUtil::isClockwise({0, 1}, {1, 0}));
    EXPECT_FALSE(MathUtil::isClockwise({1, 0}, {0, 1}));
    // Parallel directions have a cross product of 0 and count as clockwise.
    EXPECT_TRUE(MathUtil::isClockwise({1, 0}, {2, 0}));
}

TEST(MathUtil, SegmentsCrossInTheGroundPlane) {
    Vector3 crossing{9, 9, 9};
    EXPECT_TRUE(MathUtil::TryGetIntersectPoint({0, 5, 0}, {4, 5, 4}, {0, 0, 4}, {4, 0, 0}, crossing));
    // The first segment lies at height 5 and the second at 0; the crossing is reported at height
    // 0.
    EXPECT_EQ(crossing, Vector3(2, 0, 2));
    // Touching at an end point counts.
    EXPECT_TRUE(MathUtil::TryGetIntersectPoint({0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 5}, crossing));
    EXPECT_EQ(crossing, Vector3(2, 0, 0));
    // Filled with nines again to show that a failed call resets the output to zero instead of
    // leaving it alone.
    crossing = {9, 9, 9};
    EXPECT_FALSE(MathUtil::TryGetIntersectPoint({0, 0, 0}, {4, 0, 0}, {0, 0, 1}, {4, 0, 1}, crossing));
    EXPECT_EQ(crossing, Vector3(0, 0, 0));
    // The lines would meet at (2, 2), but the first segment stops at (1, 1).
    EXPECT_FALSE(MathUtil::TryGetIntersectPoint({0, 0, 0}, {1, 0, 1}, {0, 0, 4}, {4, 0, 0}, crossing));

    EXPECT_TRUE(MathUtil::IsIntersection({0, 0, 0}, {4, 0, 4}, {0, 0, 4}, {4, 0, 0}));
    EXPECT_FALSE(MathUtil::IsIntersection({0, 0, 0}, {1, 0, 1}, {0, 0, 4}, {4, 0, 0}));
    EXPECT_FALSE(MathUtil::IsIntersection({0, 0, 0}, {4, 0, 0}, {0, 0, 1}, {4, 0, 1}));
    // An end on the other segment's line counts as a side of its own.
    EXPECT_TRUE(MathUtil::IsIntersection({2, 0, 0}, {2, 0, 3}, {0, 0, 0}, {4, 0, 0}));

    EXPECT_TRUE(MathUtil::IsApproximately(1.0, 1.0 + 9e-6));
    EXPECT_FALSE(MathUtil::IsApproximately(1.0, 1.0 + 2e-5));
    EXPECT_TRUE(MathUtil::IsApproximately(1.0, 1.4, 0.5));
}

TEST(InAirUtil, TheUpwardSpeedsAreBoundByHeightBeforeTime) {
    EXPECT_FLOAT_EQ(InAirUtil::velocityVerticalMax, 9.797959F);
    EXPECT_FLOAT_EQ(InAirUtil::velocityVerticalMin, 6);
}

TEST(InAirUtil, ACircleThrowsStraightAwayFromItsCentre) {
    const Vector3 away = InAirUtil::GetRandomVelocityCircle({3, 4}, {0, 0}, 7.5F);
    // 7.5 * 0.8 / 3 = 2 along (0.6, 0.8), at 0.98830765 of full strength.
    EXPECT_FLOAT_EQ(away.x, 2 * 0.6F * 0.98830765F);
    EXPECT_FLOAT_EQ(away.z, 2 * 0.8F * 0.98830765F);
    EXPECT_FLOAT_EQ(away.y, 8.323142F);

    // A point on the centre has no direction to be thrown in. It gets no sideways speed, not a NaN
    // from normalising a zero vector, and still goes up.
    const Vector3 centre = InAirUtil::GetRandomVelocityCircle({1, 1}, {1, 1}, 5);
    EXPECT_EQ(centre.x, 0);
    EXPECT_EQ(centre.z, 0);
    EXPECT_FLOAT_EQ(centre.y, 8.323142F);
    // Despite the name, equal arguments give an equal result.
    EXPECT_EQ(InAirUtil::GetRandomVelocityCircle({3, 4}, {0, 0}, 7.5F), away);
}

TEST(InAirUtil, ARectangleThrowsForwardAndToTheSideOfTheAxis) {
    // Along +x from the origin, 4 wide, the side vector +y.
    const auto throwAt = [](float across) {
        return InAirUtil::GetRandomVelocityRectangle({5, across}, {0, 0}, 4, {1, 0}, {0, 1});
    };
    // Half the width times 0.8 over 3, about 0.533: the horizontal speed at full strength.
    const float h = 4 * 0.5F * 0.8F / 3;
    const struct {
        float across; // half widths: offset = across / 4 * 2
        float side;
        bool nearAxis;
    } cases[] = {
        {0.5F, -1, true},  // o = 0.25: still near the axis, thrown to -normal
        {0.52F, 1, false}, // o = 0.26
        {-0.52F, -1, false}, {0, -1, true}, {1.8F, 1, false},
    };
    for (const auto& c : cases) {
        const float o = c.across / 4 * 2;
        // The lower bound of the strength shrinks away from the axis: 0.4 at offset 0, and 0.4 /
        // 1.5 = 0.267 at 0.25. With the near-axis factor, the latter gives a strength of about
        // 0.711.
        const float least = 0.4F / (2 * std::abs(o) + 1);
        const float strength = least + (1 - least) * (c.nearAxis ? 0.60536456F : 0.33886743F);
        const Vector3 velocity = throwAt(c.across);
        EXPECT_FLOAT_EQ(velocity.x, h * (1 / 1.414F) * strength) << c.across;
        // The ground's second coordinate becomes z in the velocity; y is the upward speed.
        EXPECT_FLOAT_EQ(velocity.z, h * (c.side / 1.414F) * strength) << c.across;
        EXPECT_FLOAT_EQ(velocity.y, c.nearAxis ? 7.217785F : 8.29915F) << c.across;
    }
}

} // namespace
} // namespace pell::ruk::utils
