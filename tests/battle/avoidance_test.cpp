/*
 * Steps the avoidance system with soldiers, standing discs and obstacle loops, and reads the
 * velocity it writes for each soldier. A soldier wants to walk straight to its target at top
 * speed, and whatever it must avoid bends or slows that wish. An exact (0, 0, 3) therefore means
 * that nothing got in the way. Groups in one test stand 20 or 40 apart so that they don't
 * influence each other.
 */
#include "battle/combat_world.h"
#include "battle/systems/rvo_system.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Vector3;

constexpr float kDt = 0.1F;

class Avoidance : public testing::Test {
protected:
    /// A soldier with a top speed of 3 and a disc of radius 0.5, heading for `target`.
    Entity Soldier(Vector3 position, Vector3 target, bool monster) {
        const Entity unit = combat.At(position);
        combat.world.AddComponent(unit, Velocity{});
        combat.world.AddComponent(unit, PrefVelocity{{}, 3});
        combat.world.AddComponent(unit, RvoAgent{10, 6, 0.5F, 2, 2});
        combat.world.AddComponent(unit, Weapon{1, 0, 0.3F, 0.6F, 0.4F, 1});
        combat.world.AddComponent(unit, TargetPosition{target});
        if (monster) {
            // The tag decides what the soldier avoids: monsters respect combs and obstacles, while
            // players pass through both.
            combat.world.AddComponent<Monster>(unit);
        } else {
            combat.world.AddComponent<Player>(unit);
        }
        return unit;
    }

    Entity Disc(Vector3 position, float radius, bool comb) {
        const Entity disc = combat.At(position);
        // A disc has neither a velocity nor a target, so it is purely something to avoid. CombComp
        // marks it as a comb; without it, the disc acts as a spawn cell, which stops players too.
        combat.world.AddComponent(disc, RvoAgent{0, 0, radius, 0, 0});
        if (comb) combat.world.AddComponent(disc, CombComp{});
        return disc;
    }

    /// A square that blocks its inside, corners counter-clockwise with x to the right and z upwards.
    Entity Square(float left, float bottom, float size, int corners = 4) {
        const Entity square = combat.world.CreateEntity();
        const Engine::Buffer<Obstacle> buffer = combat.world.AddBuffer<Obstacle>(square);
        const Engine::Vector2 points[] = {
            {left, bottom}, {left + size, bottom}, {left + size, bottom + size}, {left, bottom + size}};
        for (int i = 0; i < corners; ++i) {
            // The last corner connects back to the first, so even three corners form a closed
            // loop. Each entry packs the edge's unit direction and its start point, and the
            // counter-clockwise order puts the blocked side on the left of each edge.
            const Engine::Vector2 direction = glm::normalize(points[(i + 1) % corners] - points[i]);
            buffer.Add({{direction.x, direction.y, points[i].x, points[i].y}});
        }
        return square;
    }

    Vector3 VelocityOf(Entity unit) const { return combat.Get<Velocity>(unit).value; }

    Testing::CombatWorld<RVOSystem> combat;
};

TEST_F(Avoidance, ALoneSoldierHeadsStraightForItsTargetAtTopSpeedAndSlowerForOneAboveIt) {
    const Entity level = Soldier({0, 0, 0}, {0, 0, 10}, true);
    // The way to the target is (0, 4, 3), of length 5. Its z share is 3/5, which gives 1.8, and
    // the climb is dropped without raising the ground speed to make up for it.
    const Entity above = Soldier({40, 0, 0}, {40, 4, 3}, false);
    combat.world.Update(kDt);
    EXPECT_EQ(VelocityOf(level), Vector3(0, 0, 3));
    EXPECT_NEAR(VelocityOf(above).z, 3 * 0.6F, 1e-6F);
    EXPECT_EQ(VelocityOf(above).y, 0);
}

TEST_F(Avoidance, ASoldierThatStrikesOrStandsOnItsTargetStandsStill) {
    const Entity striking = Soldier({0, 0, 0}, {0, 0, 10}, true);
    // The second weapon value is 0 in Soldier. Raising it to 0.2 marks a strike in progress, which
    // holds the unit in place.
    combat.world.SetComponent(striking, Weapon{1, 0.2F, 0.3F, 0.6F, 0.4F, 1});
    const Entity arrived = Soldier({20, 0, 0}, {20, 0, 0}, true);
    // Starting with a velocity shows that the system writes zero and does not merely leave the
    // field alone. The way to the target has no length, so it cannot be normalised.
    combat.world.SetComponent(arrived, Velocity{{5, 5, 5}, {}});
    combat.world.Update(kDt);
    EXPECT_EQ(VelocityOf(striking), Vector3(0));
    EXPECT_EQ(VelocityOf(arrived), Vector3(0));
}

TEST_F(Avoidance, APlayerWalksThroughCombsButNotSpawnCellsAndAMonsterAvoidsBoth) {
    const Entity throughComb = Soldier({0, 0, 0}, {0, 0, 10}, false);
    // The radii add up to 1.5 but the centres are 1.2 apart, so the two overlap from the start and
    // any avoidance shows in the first frame.
    Disc({0, 0, 1.2F}, 1, true);
    const Entity aroundCell = Soldier({20, 0, 0}, {20, 0, 10}, false);
    Disc({20, 0, 1.2F}, 1, false);
    const Entity monster = Soldier({40, 0, 0}, {40, 0, 10}, true);
    Disc({40, 0, 1.2F}, 1, true);
    combat.world.Update(kDt);
    EXPECT_EQ(VelocityOf(throughComb), Vector3(0, 0, 3));
    EXPECT_NE(VelocityOf(aroundCell), Vector3(0, 0, 3));
    EXPECT_NE(VelocityOf(monster), Vector3(0, 0, 3));
    for (const Entity unit : {aroundCell, monster}) EXPECT_LE(glm::length(VelocityOf(unit)), 3 + 1e-5F);
}

TEST_F(Avoidance, OnlyMonstersKeepOutOfObstaclesAndALoopOfOtherThanFourCornersIsLeftOutWithAnError) {
    ::Testing::LogCapture log;
    // The square's near edge is at z = 0.6, only 0.1 beyond this soldier's disc, while a free step
    // would cover 0.3.
    const Entity monster = Soldier({0.5F, 0, 0}, {0.5F, 0, 10}, true);
    Square(0, 0.6F, 1);
    const Entity player = Soldier({20.5F, 0, 0}, {20.5F, 0, 10}, false);
    Square(20, 0.6F, 1);
    const Entity past = Soldier({40.5F, 0, 0}, {40.5F, 0, 10}, true);
    Square(40, 0.6F, 1, 3);
    combat.world.Update(kDt);
    // The second frame meets the bad loop again, yet the log must hold a single error.
    combat.world.Update(kDt);
    EXPECT_LT(VelocityOf(monster).z, 3 * 0.5F) << "the edge ahead holds it back";
    EXPECT_EQ(VelocityOf(player), Vector3(0, 0, 3));
    EXPECT_EQ(VelocityOf(past), Vector3(0, 0, 3));
    EXPECT_THAT(log.Errors(), testing::ElementsAre(testing::HasSubstr("has 3 corners")));
}

TEST_F(Avoidance, AnEdgeSeenFromItsBlockedSideMakesNoLine) {
    const Entity inside = Soldier({0.5F, 0, 1}, {0.5F, 0, 10}, true);
    Square(0, 0, 2);
    combat.world.Update(kDt);
    EXPECT_EQ(VelocityOf(inside), Vector3(0, 0, 3));
}

TEST_F(Avoidance, OverlappingSoldiersPartWithinTheFrameAndAFrameWithoutTimeMovesNobody) {
    const Entity left = Soldier({0, 0, 0}, {0, 0, 10}, true);
    // Centres 0.2 apart with radii of 0.5 overlap by 0.8. Both targets lie straight ahead, so any
    // sideways velocity comes from the separation.
    const Entity right = Soldier({0.2F, 0, 0}, {0.2F, 0, 10}, true);
    combat.world.Update(kDt);
    EXPECT_LT(VelocityOf(left).x, 0);
    EXPECT_GT(VelocityOf(right).x, 0);
    // The velocities of the previous frame must not survive, and nothing may be divided by the
    // zero step.
    combat.world.Update(0);
    EXPECT_EQ(VelocityOf(left), Vector3(0));
    EXPECT_EQ(VelocityOf(right), Vector3(0));
}

} // namespace
} // namespace pell::ruk::systems
