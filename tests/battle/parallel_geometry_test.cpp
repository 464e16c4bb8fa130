/*
 * Runs one mix of area, hexagon, plane and throw calculations on eight threads at once and expects
 * the totals that a single thread got earlier. Hidden shared state in the helpers could show up as
 * a differing total.
 */
#include "battle/a_star.h"
#include "battle/area_util.h"
#include "battle/in_air_util.h"
#include "battle/math_util.h"

#include <gmock/gmock.h>

#include <thread>

namespace pell::ruk::utils {
namespace {

/// What a unit's job asks of the geometry, folded into one number per point.
double Survey(int first, int count) {
    double sum = 0;
    for (int i = first; i < first + count; ++i) {
        // The grid spans -48.5 to 47.5 by -44.25 to 43.75. As 97 and 89 share no factor, a pair
        // repeats after 8633 points, so 20,000 points cover the grid more than twice.
        const Vector3 point{static_cast<float>(i % 97) - 48.5F, 0, static_cast<float>(i % 89) - 44.25F};
        const Vector2 ground{point.x, point.z};
        sum += AreaUtil::GetAreaId(point);
        sum += glm::length(AreaUtil::GetAreaCenterPos(point));
        const Vector2Int cell = AreaUtil::GetCombIndex(point);
        sum += cell.x * 31 + cell.y;
        sum += MathUtil::HexEdgePosition2Index(ground, AreaUtil::radius).side;
        sum += MathUtil::DistSqPointLineSegment({0, 0}, {10, 5}, ground);
        sum += MathUtil::IsPointInSectorClockwise(ground, {0, 0}, {0, 1}, {1, 0}, 30) ? 1 : 0;
        sum += InAirUtil::GetRandomVelocityCircle(ground, {1, 2}, 6).x;
        sum += HexAStar::AStarHex::OffsetDistance(cell, {0, 0});
        if (const int army = AreaUtil::GetAreaId(point))
            sum += AreaUtil::GenSoldierArrayId(AreaUtil::AreaId2PosIndex(army), true);
    }
    return sum;
}

TEST(Geometry, GivesTheSameAnswersOnEveryThreadAtOnce) {
    constexpr int kThreads = 8;
    constexpr int kPoints = 20'000;
    std::vector<double> expected;
    for (int t = 0; t < kThreads; ++t) expected.push_back(Survey(t * kPoints, kPoints));

    std::vector<double> results(kThreads);
    {
        // The inner scope matters: jthread joins in its destructor, so the workers have finished
        // before results is read.
        std::vector<std::jthread> workers;
        for (int t = 0; t < kThreads; ++t) {
            workers.emplace_back(
                [&results, t] { results[static_cast<std::size_t>(t)] = Survey(t * kPoints, kPoints); });
        }
    }
    // Exact equality of doubles works because both runs add the same terms in the same order.
    EXPECT_EQ(results, expected);
}

} // namespace
} // namespace pell::ruk::utils
