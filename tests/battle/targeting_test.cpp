/*
 * Checks how units choose whom to attack and where to go: the hate system picks an enemy and a
 * target position, the layout system gathers players in a cleared area, and the random hate system
 * moves roamers between areas. Armies 1 to 5 belong to the player's side of an area, and the
 * monsters of the same area carry that number plus 10, so 1 faces 11; army 0 stands for no area.
 * Each test builds entities, runs one or more updates and reads the components back.
 */
#include "battle/area_util.h"
#include "battle/battle_scene.h"
#include "battle/combat_world.h"
#include "battle/random_factory.h"
#include "battle/systems/targeting_systems.h"
#include "support/frames.h"

#include <gtest/gtest.h>

#include <array>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Vector3;

constexpr float kDt = 0.1F;

class Targeting : public testing::Test {
protected:
    /// A living unit or comb of an army that can be hit and can seek.
    Entity Unit(int army, Vector3 position) {
        // At gives the entity its position, and the components added here give it both roles:
        // HitReceiver lets others choose it, while Hate and TargetPosition receive its own choice.
        const Entity unit = combat.At(position);
        combat.world.AddComponent(unit, SoldierArray{army});
        combat.world.AddComponent(unit, HitReceiver{});
        combat.world.AddComponent(unit, Hate{});
        combat.world.AddComponent(unit, TargetPosition{});
        return unit;
    }

    /// A fence of an area: the square from (x, z) with sides of 2.
    Entity FenceAt(int army, float x, float z) {
        const Entity fence = combat.world.CreateEntity(SoldierArray{army}, HitReceiver{}, Fence{});
        const Engine::Buffer<Obstacle> corners = combat.world.AddBuffer<Obstacle>(fence);
        // Each entry holds an edge's direction in its first two numbers and its starting corner in
        // the last two. The edges run round the square, and the last one leads back to the first
        // corner. The fence entity gets no position, so these edges are all that says where it
        // stands.
        const std::array<Engine::Vector4, 4> loop{
            {{1, 0, x, z}, {0, 1, x + 2, z}, {-1, 0, x + 2, z + 2}, {0, -1, x, z + 2}}};
        for (const Engine::Vector4 corner : loop) corners.Add({corner});
        return fence;
    }

    Hate HateOf(Entity unit) const { return combat.Get<Hate>(unit); }
    Vector3 TargetOf(Entity unit) const { return combat.Get<TargetPosition>(unit).value; }

    Testing::CombatWorld<HateSystem> combat;
};

TEST_F(Targeting, ASoldierTakesTheNearestEnemyAndTheLowerSlotOfTwoAsNear) {
    const Entity seeker = Unit(1, {0, 0, 0});
    // Both this unit and the next are 5 away, as 3 and 4 are the sides of a right triangle; the
    // third is 9 away. The tie goes to the unit created first.
    const Entity first = Unit(11, {3, 0, 4});
    Unit(11, {-3, 0, 4});
    Unit(11, {0, 0, 9});
    combat.world.Update(kDt);
    EXPECT_EQ(HateOf(seeker).enemy, first);
    EXPECT_EQ(TargetOf(seeker), Vector3(3, 0, 4));
}

TEST_F(Targeting, AMonsterGoesForAFenceThatIsNearerThanAnyUnitButNotForOneAsNear) {
    const Entity monster = Unit(12, {1, 0, -3});
    // The nearest point of this fence is (1, 0, 0), 3 away from the monster, while the unit is 6
    // away. The target is that point on the edge and not a corner or the middle.
    const Entity fence = FenceAt(2, 0, 0);
    Unit(2, {1, 0, -9});
    combat.world.Update(kDt);
    EXPECT_EQ(HateOf(monster).enemy, fence);
    EXPECT_EQ(TargetOf(monster), Vector3(1, 0, 0));

    // At z -6 the defender is also 3 away from the monster, on the other side.
    const Entity defender = Unit(2, {1, 0, -6});
    combat.world.Update(kDt);
    EXPECT_EQ(HateOf(monster).enemy, defender) << "a tie keeps the unit";
}

TEST_F(Targeting, AMonsterFacingOnlyFencesTakesTheNearestEdge) {
    // The height of 5 plays no part: the target lies on the ground at the monster's own z. The
    // nearest edge is the closing one of the square, so a walk that left out the last edge would
    // fail here. The far fence is created first, so creation order alone cannot give the right
    // answer.
    const Entity monster = Unit(13, {-2, 5, 1});
    FenceAt(3, 10, 0);
    const Entity near = FenceAt(3, 0, 0);
    combat.world.Update(kDt);
    EXPECT_EQ(HateOf(monster).enemy, near);
    EXPECT_EQ(TargetOf(monster), Vector3(0, 0, 1));
}

TEST_F(Targeting, AMonsterOfAnEmptyAreaHuntsThePlayersEntitiesOfNoArea) {
    // Army 14 faces army 4, which has no member here, so the search falls back to army 0.
    const Entity monster = Unit(14, {0, 0, 0});
    const Entity stray = Unit(0, {5, 0, 5});
    // This fence is nearer than the stray, at about 1.4 against 7.1, so the result cannot come
    // from distance.
    FenceAt(0, 1, 1);
    combat.world.Update(kDt);
    EXPECT_EQ(HateOf(monster).enemy, stray) << "the fences of no area are not considered";
}

TEST_F(Targeting, WithoutEnemiesEveryMemberMarchingOrNotAimsAtItself) {
    const Entity idle = Unit(1, {2, 0, 2});
    const Entity marching = Unit(1, {4, 0, 4});
    combat.world.AddComponent(marching, March{});
    const Entity kept = Unit(1, {6, 0, 6});
    combat.world.AddComponent(kept, DoNotAutoAttack{});
    // A monster of area 5, where nobody stands, and there is no entity of army 0 to fall back on.
    // The units of army 1 are no enemies to it.
    const Entity lost = Unit(15, {8, 0, 8});
    for (const Entity unit : {idle, marching, kept, lost}) {
        // Stale values, so that a system which leaves a unit alone cannot pass.
        combat.world.SetComponent(unit, Hate{Entity{99, 1}});
        combat.world.SetComponent(unit, TargetPosition{{-1, -1, -1}});
    }
    combat.world.Update(kDt);
    for (const Entity unit : {idle, marching, kept, lost}) {
        EXPECT_EQ(HateOf(unit).enemy, Entity::Null());
        EXPECT_EQ(TargetOf(unit), combat.Get<Engine::Position>(unit).value);
    }
}

TEST_F(Targeting, MarchingAndKeptOutUnitsAreNoSeekers) {
    const Entity marching = Unit(1, {0, 0, 0});
    combat.world.AddComponent(marching, March{});
    const Entity kept = Unit(1, {1, 0, 0});
    combat.world.AddComponent(kept, DoNotAutoAttack{});
    // A value that no rule of the system would give. With an enemy present these units are skipped
    // entirely and keep it, whereas without enemies they are reset like the rest.
    for (const Entity unit : {marching, kept}) combat.world.SetComponent(unit, TargetPosition{{7, 7, 7}});
    Unit(11, {0, 0, 3});
    combat.world.Update(kDt);
    for (const Entity unit : {marching, kept}) {
        EXPECT_EQ(HateOf(unit).enemy, Entity::Null());
        EXPECT_EQ(TargetOf(unit), Vector3(7, 7, 7));
    }
}

TEST(PlayerLayout, ThePlayersOfAClearedAreaGatherAtItsCentreOnlyWhileTheBattleRuns) {
    Testing::BattleScene scene;
    Testing::CombatWorld<PlayerSoldierLayoutSystem> combat;
    const auto player = [&](int army) {
        return combat.world.CreateEntity(Player{}, SoldierArray{army}, TargetPosition{{1, 2, 3}});
    };
    const Entity cleared = player(1);
    const Entity fighting = player(2);
    // This monster belongs to area 2, so area 1 counts as cleared and area 2 as still fought over.
    combat.world.CreateEntity(Monster{}, SoldierArray{12});
    combat.world.Update(kDt);
    EXPECT_EQ(combat.Get<TargetPosition>(cleared).value, Vector3(1, 2, 3)) << "no battle runs";

    scene.battle->SetBattleState(BattleState::kRunning);
    combat.world.Update(kDt);
    // The gathering point is not the centre itself but lies two thirds of the way from the world's
    // origin to it.
    EXPECT_EQ(combat.Get<TargetPosition>(cleared).value, utils::AreaUtil::GetAreaCenterPos(1) * 2.0F / 3.0F);
    EXPECT_EQ(combat.Get<TargetPosition>(fighting).value, Vector3(1, 2, 3));
}

TEST(RandomHate, ARoamerMovesToTheOnlyAreaThatMonstersAttackAndDrawsBetweenTwo) {
    Testing::CombatWorld<RandomHateSystem> combat;
    RandomFactory::SetSeed(9);
    const auto roamer = [&](int first, int second, float clock) {
        // The second number of the weapon is its clock. With an attack length of 0.6, a clock of
        // 0.5 is in the middle of an attack, and such a roamer stays where it is.
        return combat.world.CreateEntity(RandomArea{first, second}, Weapon{1, clock, 0.3F, 0.6F, 0.4F, 1},
                                         SoldierArray{0});
    };
    const Entity toFirst = roamer(1, 4, 0);
    const Entity toSecond = roamer(4, 1, 0);
    const Entity striking = roamer(1, 4, 0.5F);
    // Neither area 4 nor area 5 has monsters, so there is nowhere to move.
    const Entity stays = roamer(4, 5, 0);
    const Entity draws = roamer(1, 3, 0);
    combat.world.CreateEntity(SoldierArray{11}, HitReceiver{});
    combat.world.CreateEntity(SoldierArray{13}, HitReceiver{});
    combat.world.Update(kDt);
    EXPECT_EQ(combat.world.GetShared<SoldierArray>(toFirst).value, 1);
    EXPECT_EQ(combat.world.GetShared<SoldierArray>(toSecond).value, 1);
    EXPECT_EQ(combat.world.GetShared<SoldierArray>(striking).value, 0);
    EXPECT_EQ(combat.world.GetShared<SoldierArray>(stays).value, 0);
    // Repeats the draw from the same seed. It has to be the first number taken after seeding, so a
    // draw spent on one of the earlier roamers would shift the sequence; 0 stands for the first
    // area and 1 for the second.
    RandomFactory::SetSeed(9);
    const int drawn = RandomFactory::NextInt(0, 2) == 0 ? 1 : 3;
    EXPECT_EQ(combat.world.GetShared<SoldierArray>(draws).value, drawn);
}

} // namespace
} // namespace pell::ruk::systems
