/*
 * Tests the systems that steer and move battle units, each in a small world stepped by hand in
 * frames of half a second. The marching tests post way points for a base, let an Update hand them
 * to its units, and then place a unit by hand to see when it goes on to the next point. The motion
 * tests run one system at a time: moving by velocity, turning towards a target, and the flight of
 * knocked-up corpses.
 */
#include "battle/combat_world.h"
#include "battle/march_util.h"
#include "battle/systems/march_systems.h"
#include "battle/systems/motion_systems.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Vector3;

constexpr float kDt = 0.5F;

class Marching : public testing::Test {
protected:
    /// A monster of base 5, offset by (1, 0, 0) from its army's centre, with a top speed of 2.
    Entity Unit(Vector3 position) {
        // The enemy is set so that a test can see it dropped. A top speed of 2 in frames of 0.5
        // makes a full step of 1, which the way point tests build on.
        const Entity unit = combat.At(position);
        combat.world.AddComponent(unit, BaseInfoId{5});
        combat.world.AddComponent(unit, Hate{Entity{9, 1}});
        combat.world.AddComponent(unit, TargetPosition{position});
        combat.world.AddComponent(unit, ArrayCenterOffset{{1, 0, 0}});
        combat.world.AddComponent(unit, PrefVelocity{{}, 2});
        return unit;
    }

    // Base 5 is the one Unit assigns. The units take up the route in the next Update.
    void Route(std::initializer_list<Vector3> wayPoints) {
        utils::MarchUtil::AddWayPoints(5, Engine::List<Vector3>(wayPoints));
    }

    Testing::CombatWorld<MarchInputSystem, MarchSystem> combat;
};

TEST_F(Marching, ANewRouteStartsTheUnitsOfItsBaseThatExistAndDropsTheirTargets) {
    const Entity early = Unit({0, 0, 0});
    Route({{0, 0, 10}, {0, 0, 20}});
    combat.world.Update(kDt);
    EXPECT_EQ(combat.Get<Hate>(early).enemy, Entity::Null());
    EXPECT_EQ(combat.Get<March>(early).index, 0);

    // Created after the route was taken in, so it gets no March, though it belongs to the same
    // base.
    const Entity late = Unit({0, 0, 0});
    combat.world.Update(kDt);
    EXPECT_FALSE(combat.world.HasComponent<March>(late));
    EXPECT_EQ(combat.Get<TargetPosition>(early).value, Vector3(1, 0, 10));
}

TEST_F(Marching, TheWayPointChangesOnlyOnceAFullStepWouldPassIt) {
    const Entity unit = Unit({0, 0, 0});
    Route({{0, 0, 10}, {0, 0, 20}});
    combat.world.Update(kDt);
    // One unit from the point: a step of 1 ends exactly on it, which is no pass.
    combat.world.SetComponent(unit, Engine::Position{{1, 0, 9}});
    combat.world.Update(kDt);
    EXPECT_EQ(combat.Get<March>(unit).index, 0);
    // Half a unit is left and the step is 1, so the index moves on. The target is still the old
    // point in that frame and changes to (1, 0, 20) in the next.
    combat.world.SetComponent(unit, Engine::Position{{1, 0, 9.5F}});
    combat.world.Update(kDt);
    EXPECT_EQ(combat.Get<March>(unit).index, 1);
    EXPECT_EQ(combat.Get<TargetPosition>(unit).value, Vector3(1, 0, 10));
    combat.world.Update(kDt);
    EXPECT_EQ(combat.Get<TargetPosition>(unit).value, Vector3(1, 0, 20));

    // Passing the last point takes the March away and leaves the target on that point.
    combat.world.SetComponent(unit, Engine::Position{{1, 0, 19.9F}});
    combat.world.Update(kDt);
    EXPECT_FALSE(combat.world.HasComponent<March>(unit));
    EXPECT_EQ(combat.Get<TargetPosition>(unit).value, Vector3(1, 0, 20));
}

TEST_F(Marching, ALaterRouteRestartsMarchingUnitsAndAnEmptyOneEndsTheirMarch) {
    const Entity unit = Unit({0, 0, 0});
    // With the offset the first target is (0.5, 0, 0), nearer than one step, so the unit is on its
    // second point after two frames.
    Route({{-0.5F, 0, 0}, {0, 0, 20}});
    combat.world.Update(kDt);
    combat.world.Update(kDt);
    EXPECT_EQ(combat.Get<March>(unit).index, 1);
    combat.world.SetComponent(unit, Hate{Entity{3, 1}});
    // The unit marches already, so a single frame resets the index, drops the enemy and sets the
    // target to (5, 0, 5) plus the offset.
    Route({{5, 0, 5}});
    combat.world.Update(kDt);
    EXPECT_EQ(combat.Get<March>(unit).index, 0);
    EXPECT_EQ(combat.Get<Hate>(unit).enemy, Entity::Null());
    EXPECT_EQ(combat.Get<TargetPosition>(unit).value, Vector3(6, 0, 5));

    Route({});
    combat.world.Update(kDt);
    EXPECT_FALSE(combat.world.HasComponent<March>(unit));
}

TEST(Motion, AVelocityMovesForOneFrameAndBecomesThePreviousOne) {
    Testing::CombatWorld<TranslateSystem> combat;
    const Entity moving = combat.At({1, 0, 1});
    // Half a second at (2, 0, -4) shifts (1, 0, 1) by (1, 0, -2). The 9s in prevValue show that it
    // is overwritten; value is zeroed, so without a new velocity the second frame stands still.
    combat.world.AddComponent(moving, Velocity{{2, 0, -4}, {9, 9, 9}});
    combat.world.AddComponent(moving, GameUnitState{});
    const Entity dead = combat.At({0, 0, 0});
    combat.world.AddComponent(dead, Velocity{{2, 0, 0}, {}});
    combat.world.AddComponent(dead, GameUnitState{});
    combat.world.AddComponent(dead, Death{});

    combat.world.Update(kDt);
    EXPECT_EQ(combat.Get<Engine::Position>(moving).value, Vector3(2, 0, -1));
    EXPECT_EQ(combat.Get<Velocity>(moving).prevValue, Vector3(2, 0, -4));
    EXPECT_EQ(combat.Get<Velocity>(moving).value, Vector3(0));
    EXPECT_EQ(combat.Get<Engine::Position>(dead).value, Vector3(0));
    combat.world.Update(kDt);
    EXPECT_EQ(combat.Get<Engine::Position>(moving).value, Vector3(2, 0, -1));
    EXPECT_EQ(combat.Get<Velocity>(moving).prevValue, Vector3(0));
}

TEST(Motion, AUnitTurnsAboutTheVerticalOnlyForATargetBeyondOneHundredth) {
    Testing::CombatWorld<RotationSystem> combat;
    struct Case {
        Vector3 target;
        bool turns;
    };
    // Height does not count: a target 30 straight up turns nothing, while one that is also 3 to
    // the side does. On the ground 0.01 is still too near and 0.0101 is enough.
    for (const Case& test : {Case{{0, 0, 5}, true}, Case{{0.01F, 0, 0}, false}, Case{{0.0101F, 0, 0}, true},
                             Case{{0, 30, 0}, false}, Case{{-3, 30, 0}, true}}) {
        const Entity unit = combat.At({0, 0, 0});
        combat.world.AddComponent(unit, TargetPosition{test.target});
        combat.world.AddComponent(unit, Velocity{});
        combat.world.Update(kDt);
        const Engine::Quaternion rotation = combat.Get<Engine::Rotation>(unit).value;
        if (!test.turns) {
            EXPECT_EQ(rotation, Engine::kNoRotation) << test.target.x;
            continue;
        }
        // Compares directions rather than quaternions, as q and -q are the same rotation.
        const Vector3 facing = rotation * Engine::kForward;
        const Vector3 wanted = glm::normalize(Vector3(test.target.x, 0, test.target.z));
        EXPECT_NEAR(facing.x, wanted.x, 1e-6F);
        EXPECT_NEAR(facing.y, 0, 1e-6F);
        EXPECT_NEAR(facing.z, wanted.z, 1e-6F);
    }
}

TEST(Motion, AKnockedUpCorpseFliesFacingBackUntilItsNextHeightIsAtMostAnOneTenThousandth) {
    Testing::CombatWorld<InAirSystem> combat;
    // The float nearest to 0.0001 and the greatest height that still lands; nextafter gives the
    // smallest float above it for the corpse that flies on.
    const float lowest = 9.9999997e-05F;
    const Entity lands = combat.At({0, lowest, 0});
    combat.world.AddComponent(lands, InAir{{4, 0, 0}});
    combat.world.AddComponent(lands, Death{});
    const Entity flies = combat.At({0, std::nextafter(lowest, 1.0F), 0});
    combat.world.AddComponent(flies, InAir{{0, 0, 0}});
    combat.world.AddComponent(flies, Death{});
    const Entity upwards = combat.At({0, 1, 0});
    combat.world.AddComponent(upwards, InAir{{0, 6, 0}});
    combat.world.AddComponent(upwards, Death{});
    const Entity living = combat.At({0, 1, 0});
    combat.world.AddComponent(living, InAir{{0, 6, 0}});

    combat.world.Update(kDt);
    EXPECT_EQ(combat.Get<Engine::Position>(lands).value, Vector3(2, 0, 0));
    EXPECT_FALSE(combat.world.HasComponent<InAir>(lands));
    const Vector3 back = combat.Get<Engine::Rotation>(lands).value * Engine::kForward;
    EXPECT_NEAR(back.x, -1, 1e-6F);
    EXPECT_TRUE(combat.world.HasComponent<InAir>(flies));
    EXPECT_EQ(combat.Get<InAir>(flies).velocity.y, -6.0F);
    // The old velocity moves the corpse, 1 + 6 * 0.5 = 4, and gravity changes only the velocity
    // for later frames, by -6 in half a second. A vertical flight has no direction on the ground
    // to face away from, so the rotation stays.
    EXPECT_EQ(combat.Get<Engine::Position>(upwards).value, Vector3(0, 4, 0));
    EXPECT_EQ(combat.Get<Engine::Rotation>(upwards).value, Engine::kNoRotation);
    EXPECT_EQ(combat.Get<Engine::Position>(living).value, Vector3(0, 1, 0));
}

} // namespace
} // namespace pell::ruk::systems
