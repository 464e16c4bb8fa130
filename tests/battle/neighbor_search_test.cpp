/*
 * Checks the grid-based neighbour searches against plain scans over all points, on crowds
 * generated from fixed seeds. The grid is built from the ground positions in the same order as the
 * point list, so that a slot in the grid is an index into that list. Index, distance and order
 * must match exactly, ties included; the plain scan defines the right answer.
 */
#include "battle/systems/plane_grid.h"
#include "battle/systems/rvo_system.h"
#include "battle/systems/targeting_systems.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace pell::ruk::systems {
namespace {

using Engine::Vector2;
using Engine::Vector3;

/// Crowds of the kinds that catch a search out: points on a small integer lattice, so that many distances tie and
/// many points coincide; a dense cluster with a few far stragglers; and plain random floats.
std::vector<Vector3> Crowd(int kind, int count, std::mt19937& random) {
    std::vector<Vector3> points;
    std::uniform_int_distribution<int> lattice(-6, 6);
    std::uniform_real_distribution<float> spread(-50, 50);
    std::normal_distribution<float> cluster(0, 2);
    for (int i = 0; i < count; ++i) {
        switch (kind) {
        case 0:
            points.emplace_back(lattice(random), lattice(random) % 2, lattice(random));
            break;
        case 1:
            // Every fiftieth point, beginning with point 0, is a straggler up to 1000 away on each
            // ground axis, against a cluster with a deviation of 2. Even a crowd of 17 therefore
            // has one.
            points.push_back(i % 50 == 0 ? Vector3(spread(random) * 20, 0, spread(random) * 20)
                                         : Vector3(cluster(random), cluster(random), cluster(random)));
            break;
        default:
            points.emplace_back(spread(random), spread(random) * 0.1F, spread(random));
            break;
        }
    }
    return points;
}

// Drops the height y and keeps the order, so slots still match the points.
std::vector<Vector2> Ground(const std::vector<Vector3>& points) {
    std::vector<Vector2> ground;
    for (const Vector3 point : points) ground.emplace_back(point.x, point.z);
    return ground;
}

TEST(NeighborSearch, TheNearestTargetIsTheOneThePlainScanChoosesOnEveryCrowd) {
    std::mt19937 random(7);
    for (int kind = 0; kind < 3; ++kind) {
        for (const int count : {1, 2, 17, 400, 3000}) {
            Engine::World world;
            const std::vector<Vector3> targets = Crowd(kind, count, random);
            const std::vector<Vector2> ground = Ground(targets);
            PlaneGrid grid;
            grid.Build(world, ground);
            std::vector<Vector3> seekers = Crowd(kind, 300, random);
            // Seekers standing on targets give distance 0, while the one added after them lies far
            // outside the crowds. The min keeps the range valid for crowds of fewer than 50.
            seekers.insert(seekers.end(), targets.begin(), targets.begin() + std::min(count, 50));
            seekers.emplace_back(1e4F, 0, -1e4F);
            for (const Vector3 seeker : seekers) {
                const HateSystem::Nearest scanned = HateSystem::NearestPosition(targets, seeker);
                const HateSystem::Nearest indexed = HateSystem::NearestIndexed(grid, targets, seeker);
                ASSERT_EQ(indexed.index, scanned.index) << "crowd " << kind << " of " << count;
                // An exact comparison of floats: the indexed search must arrive at the very same
                // distance, not merely a close one.
                ASSERT_EQ(indexed.distanceSq, scanned.distanceSq);
            }
        }
    }
}

TEST(NeighborSearch, NoTargetIsFoundAmongNone) {
    Engine::World world;
    PlaneGrid grid;
    grid.Build(world, {});
    const HateSystem::Nearest nearest = HateSystem::NearestIndexed(grid, {}, {1, 2, 3});
    // With no target the index is -1 and the distance the largest finite float, so a caller has to
    // check the index before using it on the targets.
    EXPECT_EQ(nearest.index, -1);
    EXPECT_EQ(nearest.distanceSq, 3.4028235e38F);
}

TEST(NeighborSearch, TheAvoidanceNeighboursAreThoseOfThePlainScanInTheirOrder) {
    std::mt19937 random(11);
    for (int kind = 0; kind < 3; ++kind) {
        for (const int count : {1, 5, 250, 2500}) {
            Engine::World world;
            const std::vector<Vector2> agents = Ground(Crowd(kind, count, random));
            PlaneGrid grid;
            grid.Build(world, agents);
            std::vector<RVOSystem::Neighbor> scanned;
            std::vector<RVOSystem::Neighbor> indexed;
            for (int mover = 0; mover < std::min(count, 200); ++mover) {
                for (const int maxNeighbors : {0, 1, 3, 10}) {
                    // The searches take the range squared. 1e6 covers the whole crowd, so there
                    // only maxNeighbors limits the list, while 1.5 and 6 can cut it short by
                    // distance.
                    for (const float range : {1.5F, 6.0F, 1e6F}) {
                        // A mover leaves itself out, and here every seventh agent too, as a player leaves out combs.
                        const auto skip = [mover](int slot) { return slot == mover || slot % 7 == 3; };
                        const Vector2 position = agents[static_cast<std::size_t>(mover)];
                        RVOSystem::ScanNeighbors(agents, position, range * range, maxNeighbors, skip, scanned);
                        RVOSystem::FindNeighbors(grid, agents, position, range * range, maxNeighbors, skip, indexed);
                        // Sizes come first, since the loop below indexes both lists by the length
                        // of one.
                        ASSERT_EQ(indexed.size(), scanned.size()) << "crowd " << kind << " of " << count;
                        for (std::size_t i = 0; i < scanned.size(); ++i) {
                            ASSERT_EQ(indexed[i].slot, scanned[i].slot) << "crowd " << kind << " neighbour " << i;
                            ASSERT_EQ(indexed[i].distanceSq, scanned[i].distanceSq);
                        }
                    }
                }
            }
        }
    }
}

TEST(NeighborSearch, PointsThatAreNotFiniteAreNeverChosen) {
    Engine::World world;
    // Slots 0 and 2 are not finite but keep their places, so the answer is still index 1. Slot 3
    // is the same point as slot 1, and the earlier one wins the tie.
    const std::vector<Vector3> targets{{NAN, 0, 0}, {3, 0, 0}, {INFINITY, 0, 1}, {3, 0, 0}};
    const std::vector<Vector2> ground = Ground(targets);
    PlaneGrid grid;
    grid.Build(world, ground);
    EXPECT_EQ(HateSystem::NearestIndexed(grid, targets, {0, 0, 0}).index, 1);
    EXPECT_EQ(HateSystem::NearestPosition(targets, {0, 0, 0}).index, 1);
}

} // namespace
} // namespace pell::ruk::systems
