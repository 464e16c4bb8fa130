/*
 * Steps the spawning system through a small battle and checks the soldier formation, the clocks of
 * the combs, the removal of combs whose entity is gone and the start of the first wave. The
 * formation is tested through static functions of the system, with no battle. The other tests
 * share a fixture that starts a battle, registers one counting soldier template and places combs
 * in the player's base. They feed time in through combat.world.Update and read the outcome from
 * the battle, the comb or static counters, which outlive a single test.
 */
#include "battle/area_util.h"
#include "battle/battle_op_util.h"
#include "battle/battle_scene.h"
#include "battle/combat_world.h"
#include "battle/components/soldier_authoring.h"
#include "battle/settings_fake.h"
#include "battle/systems/skill_input_system.h"
#include "battle/systems/spawn_soldier_system.h"
#include "battle/wave_util.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace pell::ruk::systems {
namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector3;

/// Counts the soldier objects made from a template that carries it.
class Counted : public Engine::SceneComponent {
public:
    // Static, so a test can read it without holding the spawned soldiers. It is shared by every
    // test in the process and has to be set back to 0 before each one.
    static inline int made = 0;

protected:
    void OnWake() override { ++made; }
};

TEST(Formation, GroupsOfFiveAndThreeStandInThreeRowsWithAGapOfOneSpacing) {
    ::Testing::FakeSettings settings;
    settings.global->monsterIntervalRatio = 1;
    settings.global->monsterIntervalWidth = 2;
    // With three columns, 5 is one full row and 2 left over, and 3 is one full row with nothing
    // left over. That makes 1 + 1 + 1 = 3 rows.
    const SpawnSoldierSystem::Layout layout = SpawnSoldierSystem::LayoutInfoEachGrp({5, 3}, 8);
    EXPECT_EQ(layout.columns, 3);
    EXPECT_EQ(layout.rows, 3);
    ASSERT_EQ(layout.groups.size(), 2U);
    EXPECT_EQ(layout.groups[0].rows, 1);
    EXPECT_EQ(layout.groups[0].remainder, 2);
    EXPECT_EQ(layout.groups[1].rows, 1);
    EXPECT_EQ(layout.groups[1].remainder, 0);

    std::vector<Ref<SceneObject>> soldiers;
    for (int i = 0; i < 8; ++i) soldiers.push_back(SceneObject::New("Soldier"));
    // At an angle of 0 the rows run along x and follow each other along z.
    SpawnSoldierSystem::LayoutMonsterSoldiers({10, 0, 20}, 0, soldiers, {5, 3});
    // The block is centred on the given point: x runs from 8 to 12 around 10 and z from 18 to 22
    // around 20. The short row of two is centred on its own, at 9 and 11 instead of 8 and 10.
    // Soldiers fill the rows in list order, the first group first.
    const std::vector<Vector3> expected{{8, 0, 18},  {10, 0, 18}, {12, 0, 18}, {9, 0, 20},
                                        {11, 0, 20}, {8, 0, 22},  {10, 0, 22}, {12, 0, 22}};
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        const Vector3 position = soldiers[i]->GetTransform()->Position();
        EXPECT_NEAR(position.x, expected[i].x, 1e-5F) << i;
        EXPECT_NEAR(position.z, expected[i].z, 1e-5F) << i;
    }
}

// The members are built in the order of their declaration and the constructor body runs last.
// battle refers into scene and spawning into combat, so each reference has to stay below the
// object it refers to.
class Barracks : public testing::Test {
protected:
    Barracks() {
        settings.global->channelMaxSpawnSoldier = 5;
        const Ref<CombSetting> infantry = settings.Comb(CombType::kShortInfantry);
        // Four soldiers in 8 seconds make one due every 2 seconds; the cooling time of 2 then
        // makes a whole cycle 10 seconds long.
        infantry->spawnCount = 4;
        infantry->spawnTime = 8;
        infantry->spawnCoolingTime = 2;
        const Ref<CombSetting> energy = settings.Comb(CombType::kEnergy);
        // For an energy comb the same settings mean 10 energy for each 5 seconds.
        energy->spawnCount = 10;
        energy->spawnCoolingTime = 5;
        battle.StartBattle(1, nullptr, nullptr);
        ::Testing::StepFrames(1);
        battle.SetBattleState(BattleState::kRunning);

        const Ref<SceneObject> soldier = SceneObject::NewTemplate("BotShortInfantry");
        soldier->AddComponent<SoldierCompomentAuthoring>();
        soldier->AddComponent<Counted>();
        spawning.playerPrefabs[SoldierType::kShortInfantry] = soldier;
        // Reset after the template is built, so that a count caused by the template itself cannot
        // leak into a test.
        Counted::made = 0;
    }

    // Puts a comb of army 1 into the player's base. The transform and the comb's own area position
    // are set from the same point before the base gets the comb, so the two agree from the first
    // update on.
    Ref<Comb> Place(Ref<Comb> comb, CombType type, Vector3 position) {
        comb->combType = type;
        comb->soldierArrayId = 1;
        comb->GetTransform()->SetPosition(position);
        comb->position = utils::AreaUtil::GetCombIndex(position);
        battle.PlayerBaseInfo()->AddComb(comb);
        return comb;
    }

    ::Testing::FakeSettings settings;
    Testing::BattleScene scene;
    Battle& battle = *scene.battle;
    Testing::CombatWorld<SpawnSoldierSystem> combat;
    SpawnSoldierSystem& spawning = *combat.world.GetExistingSystem<SpawnSoldierSystem>();
};

TEST_F(Barracks, SpreadsACycleOverItsSpawnTimeAndSpawnsTheLastSoldierOnceItIsDue) {
    const Ref<SoldierComb> barracks =
        Place(SceneObject::New("Barracks")->AddComponent<SoldierComb>(), CombType::kShortInfantry, {0, 0, 10})
            .As<SoldierComb>();
    // Holds the frames in which the counter rose, not the soldiers: two made in one frame would
    // show up as a single entry.
    std::vector<int> madeAt;
    for (int frame = 1; frame <= 40; ++frame) {
        const int before = Counted::made;
        combat.world.Update(0.3F);
        if (Counted::made > before) madeAt.push_back(frame);
    }
    // Due at 2, 4, 6 and 8 seconds; the clock passes 8 only at 8.1, past the spawning time, and the fourth comes
    // then. The cycle ends after 10 seconds, and the next begins with its first soldier at 12.
    EXPECT_THAT(madeAt, testing::ElementsAre(7, 14, 20, 27, 40));
    // Five soldiers were made, but the count starts again with each cycle.
    EXPECT_EQ(barracks->spawnedCount, 1);
}

TEST_F(Barracks, AFullArmyStopsItsBarracksClock) {
    // A limit of 0 makes the army full without a single soldier.
    settings.global->channelMaxSpawnSoldier = 0;
    const Ref<Comb> barracks =
        Place(SceneObject::New("Barracks")->AddComponent<SoldierComb>(), CombType::kShortInfantry, {0, 0, 10});
    // These 5 seconds would otherwise bring soldiers at 2 and 4 seconds. The clock has to stay at
    // 0 as well, so a blocked barracks saves up no time.
    for (int frame = 0; frame < 10; ++frame) combat.world.Update(0.5F);
    EXPECT_EQ(Counted::made, 0);
    EXPECT_EQ(barracks->time, 0);
}

TEST_F(Barracks, AnEnergyCombPaysEachCoolingTimeAndIsRemovedOnceItsEntityIsGone) {
    const Ref<Comb> energy = Place(SceneObject::New("Energy")->AddComponent<Comb>(), CombType::kEnergy, {3, 0, 10});
    const int start = battle.Energy();
    // Eleven seconds pay 10 energy at 5 and again at 10 seconds, which leaves 1 second on the
    // clock. The comb has no entity all this time and is kept nevertheless.
    for (int frame = 0; frame < 11; ++frame) combat.world.Update(1);
    EXPECT_EQ(battle.Energy(), start + 20);
    EXPECT_EQ(energy->time, 1);
    EXPECT_EQ(utils::BattleOpUtil::energyCount, 1);

    // Only a comb that was given an entity can lose it, so the test first shows that a living
    // entity keeps the comb in the list.
    energy->entity = combat.world.CreateEntity();
    combat.world.Update(1);
    EXPECT_EQ(battle.PlayerBaseInfo()->combs.Count(), 1);
    combat.world.DestroyEntity(energy->entity);
    combat.world.Update(1);
    EXPECT_EQ(battle.PlayerBaseInfo()->combs.Count(), 0);
    EXPECT_EQ(utils::BattleOpUtil::energyCount, 0);
    ::Testing::StepFrames(1);
    // The list drops the comb at once, but the object is checked only after a further engine
    // frame; from then on the reference tests as false.
    EXPECT_FALSE(energy);
}

TEST_F(Barracks, ADestroyedEnergyCombBreaksWithAnAreaHitAndAnyOtherCombGoesQuietly) {
    // The requests go to the skill input of the default world, which stays out of the frame here.
    Engine::World& main = Engine::World::CreateDefault();
    // A reference to the system's own list, so later requests show up in it. It must not be used
    // once the default world is destroyed.
    const std::vector<SkillInputSystem::SkillInfo>& requests = main.GetOrCreateSystem<SkillInputSystem>().skillInfos;
    const Ref<Comb> energy = Place(SceneObject::New("Energy")->AddComponent<Comb>(), CombType::kEnergy, {3, 0, 10});
    const Ref<Comb> fence = Place(SceneObject::New("Fence")->AddComponent<Comb>(), CombType::kFence, {-3, 0, 10});
    for (const Ref<Comb>& comb : {energy, fence}) comb->entity = combat.world.CreateEntity();
    combat.world.Update(0.1F);
    EXPECT_TRUE(requests.empty());

    // The fence goes first and alone, so that the single request found later can come only from
    // the energy comb.
    combat.world.DestroyEntity(fence->entity);
    combat.world.Update(0.1F);
    EXPECT_TRUE(requests.empty()) << "a fence leaves no hit";
    combat.world.DestroyEntity(energy->entity);
    combat.world.Update(0.1F);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].skillType, components::SkillType::kEnergyBroken);
    EXPECT_EQ(requests[0].position, Vector3(3, 0, 10));
    EXPECT_EQ(requests[0].direction, Vector3());
    EXPECT_EQ(requests[0].damage, 10000);
    EXPECT_EQ(battle.PlayerBaseInfo()->combs.Count(), 0);
    Engine::World::DestroyDefault();
}

TEST_F(Barracks, ABaseWhoseCombListWasCleanedHasNoCombsAndTheWavesGoOn) {
    Place(SceneObject::New("Energy")->AddComponent<Comb>(), CombType::kEnergy, {3, 0, 10});
    combat.world.Update(0.1F);
    ASSERT_EQ(utils::BattleOpUtil::energyCount, 1);
    // The list is emptied behind the system's back while the static count still says 1; the next
    // update has to bring it back to 0. The log is captured from here on, so only errors of that
    // update count.
    battle.PlayerBaseInfo()->CleanCombs();
    const ::Testing::LogCapture log;
    combat.world.Update(0.1F);
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
    EXPECT_EQ(utils::BattleOpUtil::energyCount, 0);
    EXPECT_EQ(battle.WaveIndex(), 0);
}

TEST_F(Barracks, TheFirstRunningFrameStartsWaveZeroWithTheSoldiersItBrings) {
    combat.world.Update(0.1F);
    EXPECT_EQ(battle.WaveIndex(), 0);
    EXPECT_EQ(utils::WaveUtil::WaveState(), utils::WaveState::Spawn);
    EXPECT_EQ(utils::WaveUtil::WaveSpawnCount(), 2) << "two light cavalry of the level's monster base";
}

} // namespace
} // namespace pell::ruk::systems
