/*
 * Drives a battle's life through the start, quit, skill input, game over and wave systems. The
 * Battle object holds the start and quit flags, the state and the wave index, and the tests set
 * these before stepping the world. A start creates the hit queue and the big skill entity, skill
 * requests then become entries in that queue, and a quit removes the battle's entities.
 * RangeWeaponSystem does not run here, so queued hits stay in the buffer for inspection.
 */
#include "battle/battle_scene.h"
#include "battle/combat_world.h"
#include "battle/settings_fake.h"
#include "battle/systems/battle_flow_systems.h"
#include "battle/systems/skill_input_system.h"
#include "battle/wave_util.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::QueryDescription;
using utils::WaveState;
using utils::WaveUtil;

constexpr float kDt = 1.0F / 60;

class BattleFlow : public testing::Test {
protected:
    // The big skill's settings are filled in before the battle starts, so they are in place when a
    // start builds its entity. The callback records the winning team of each result, and the extra
    // frame lets the level finish loading.
    BattleFlow() {
        const Engine::Ref<WeaponSetting> bigSkill = settings.Weapon(WeaponType::kBigSkill);
        bigSkill->damage = 70;
        bigSkill->attackTime = 0.4F;
        bigSkill->widthOrRadius = 12;
        bigSkill->skillDuration = 1;
        bigSkill->skillBrokenDuration = 2;
        bigSkill->skillType = SkillType::kBigSkill;
        battle.StartBattle(
            1, [this](BattleResultInfo result) { results.push_back(result.winTeam); }, nullptr);
        ::Testing::StepFrames(1);
    }

    int Count(const QueryDescription& description) { return flow.world.CreateQuery(description).Count(); }

    ::Testing::FakeSettings settings;
    // Members are built in this order: the settings exist before the scene, and the battle
    // reference below binds to an object the scene owns, so it has to follow it.
    Testing::BattleScene scene;
    Battle& battle = *scene.battle;
    Testing::CombatWorld<StartBattleSystem, QuitBattleSystem, SkillInputSystem, CheckGameOverSystem,
                         UpdateWaveInfoSystem>
        flow;
    std::vector<int> results;
};

TEST_F(BattleFlow, AStartMakesOnePairOfSingletonsAndAnotherStartNoSecond) {
    // Reading the flag also lowers it, which is why the next line has to raise it again for the
    // start system.
    ASSERT_TRUE(battle.StartDirty()) << "the flag is still up after the level loaded";
    battle.SetStartDirty(true);
    flow.world.Update(kDt);
    EXPECT_EQ(Count(QueryDescription().All<RangeWeaponEntity, RangeWeaponHitInfo>()), 1);
    const Entity bigSkill = flow.world.CreateQuery(QueryDescription().All<BigSkill>()).GetSingletonEntity();
    // The weapon's radius is 10, whereas the skill shown to the player takes the setting's 12. The
    // broken duration is the sum of both settings, 1 + 2 = 3.
    EXPECT_EQ(flow.Get<RangeWeapon>(bigSkill).widthOrRadius, 10.0F);
    const Skill skill = flow.Get<Skill>(bigSkill);
    EXPECT_EQ(skill.rangeRadius, 12.0F);
    EXPECT_EQ(skill.brokenDuration, 3.0F);
    EXPECT_EQ(skill.skillType, SkillType::kBigSkill);

    // This request has to reach the queue in a frame of its own. Otherwise the empty buffer after
    // the second start would prove nothing.
    flow.world.GetExistingSystem<SkillInputSystem>()->AddSkill(SkillType::kCreateComb, {1, 0, 1}, {}, 5);
    flow.world.Update(kDt);
    battle.SetStartDirty(true);
    flow.world.Update(kDt);
    EXPECT_EQ(Count(QueryDescription().All<RangeWeaponEntity>()), 1);
    EXPECT_EQ(Count(QueryDescription().All<BigSkill>()), 1);
    const Entity queue = flow.world.CreateQuery(QueryDescription().All<RangeWeaponEntity>()).GetSingletonEntity();
    EXPECT_EQ(flow.world.GetBuffer<RangeWeaponHitInfo>(queue).Length(), 0) << "the old battle's hits are gone";
}

TEST_F(BattleFlow, SkillRequestsWaitForTheQueueAndOnlyThreeKindsBecomeHits) {
    auto& input = *flow.world.GetExistingSystem<SkillInputSystem>();
    // Called for its side effect: the flag goes down, so the next update creates no queue and the
    // request has to wait.
    battle.StartDirty();
    input.AddSkill(SkillType::kCreateComb, {1, 0, 2}, {0, 0, 1}, 10000);
    flow.world.Update(kDt);
    EXPECT_EQ(input.skillInfos.size(), 1U) << "no queue exists yet";

    battle.SetStartDirty(true);
    // These kinds are taken off the waiting list without leaving a hit, so six requests end as
    // three entries.
    for (const SkillType dropped : {SkillType::kLaser, SkillType::kTurret, SkillType::kSector}) {
        input.AddSkill(dropped, {}, {}, 1);
    }
    input.AddSkill(SkillType::kEnergyBroken, {3, 0, 0}, {}, 10000);
    input.AddSkill(SkillType::kBigSkill, {5, 0, 5}, {}, 1);
    flow.world.Update(kDt);
    EXPECT_TRUE(input.skillInfos.empty());
    const Entity queue = flow.world.CreateQuery(QueryDescription().All<RangeWeaponEntity>()).GetSingletonEntity();
    const Entity bigSkill = flow.world.CreateQuery(QueryDescription().All<BigSkill>()).GetSingletonEntity();
    const Engine::Buffer<RangeWeaponHitInfo> hits = flow.world.GetBuffer<RangeWeaponHitInfo>(queue);
    ASSERT_EQ(hits.Length(), 3);
    EXPECT_EQ(hits[0].position, Engine::Vector3(1, 0, 2));
    EXPECT_EQ(hits[0].direction, Engine::Vector3(0, 0, 1));
    EXPECT_EQ(hits[0].widthOrRadius, 2.0F);
    EXPECT_EQ(hits[0].time, 0.1F);
    EXPECT_EQ(hits[0].attacker, Entity::Null());
    EXPECT_EQ(hits[1].widthOrRadius, 4.0F);
    EXPECT_EQ(hits[1].damage, 10000);
    // The big skill hit names its entity as attacker and ignores the request's damage of 1. Damage
    // 70 and delay 0.4 come from the settings, the radius of 10 from the entity's weapon.
    EXPECT_EQ(hits[2].attacker, bigSkill);
    EXPECT_EQ(hits[2].damage, 70) << "the setting's damage, not the request's";
    EXPECT_EQ(hits[2].widthOrRadius, 10.0F);
    EXPECT_EQ(hits[2].delay, 0.4F);
    EXPECT_EQ(hits[2].time, 0.0F);
    for (const RangeWeaponHitInfo& hit : hits) EXPECT_EQ(hit.weaponType, RangeWeaponType::Circle);
}

TEST_F(BattleFlow, AQuitAndAStartInOneFrameLeaveOneFreshPair) {
    battle.SetStartDirty(true);
    flow.world.Update(kDt);
    const Entity oldQueue = flow.world.CreateQuery(QueryDescription().All<RangeWeaponEntity>()).GetSingletonEntity();
    const Entity oldBigSkill = flow.world.CreateQuery(QueryDescription().All<BigSkill>()).GetSingletonEntity();
    flow.world.CreateEntity(HitPoint{3});

    // With both flags up, the quit has to take effect before the start, or the fresh pair would be
    // destroyed along with the old one.
    battle.SetQuitDirty(true);
    battle.SetStartDirty(true);
    flow.world.Update(kDt);
    EXPECT_FALSE(flow.world.Exists(oldQueue));
    EXPECT_FALSE(flow.world.Exists(oldBigSkill));
    EXPECT_EQ(Count(QueryDescription().All<RangeWeaponEntity, RangeWeaponHitInfo>()), 1);
    EXPECT_EQ(Count(QueryDescription().All<BigSkill, Skill, RangeWeapon>()), 1);
    EXPECT_EQ(Count(QueryDescription().All<HitPoint>()), 0);
}

TEST_F(BattleFlow, AQuitDestroysTheBattlesEntitiesEvenWithASingletonMissing) {
    battle.SetStartDirty(true);
    flow.world.Update(kDt);
    // Quitting has to cope with a singleton that is already gone and still clear everything else.
    flow.world.DestroyEntity(flow.world.CreateQuery(QueryDescription().All<BigSkill>()).GetSingletonEntity());
    // WaveStateComp outlives the destruction of its entity. The monster remains as a bare remnant
    // until that component is removed as well.
    const Entity soldier = flow.world.CreateEntity(HitPoint{5}, Monster{}, HitReceiver{}, Team{1}, WaveStateComp{0});
    const Entity bullet = flow.world.CreateEntity(Bullet{});
    const Entity rock = flow.world.CreateEntity();
    flow.world.AddComponent<Obstacle>(rock);
    // Templates are left out of the clean-up even though this one carries Bullet. The bystander
    // below survives because Velocity alone does not mark an entity as part of the battle.
    const Entity prefab = flow.world.CreateEntity(Bullet{}, Engine::Template{});
    const Entity bystander = flow.world.CreateEntity(Velocity{});

    // The battle is over, so nothing takes the wave from what is left of the monster.
    battle.SetBattleState(BattleState::kGameOver);
    battle.SetQuitDirty(true);
    flow.world.Update(kDt);
    EXPECT_FALSE(flow.world.HasComponent<HitPoint>(soldier));
    EXPECT_TRUE(flow.world.HasComponent<WaveStateComp>(soldier)) << "what is left of a monster keeps its wave";
    EXPECT_FALSE(flow.world.Exists(bullet));
    EXPECT_FALSE(flow.world.Exists(rock));
    EXPECT_EQ(Count(QueryDescription().All<RangeWeaponEntity>()), 0);
    EXPECT_TRUE(flow.world.Exists(prefab));
    EXPECT_TRUE(flow.world.Exists(bystander));
    EXPECT_FALSE(battle.QuitDirty());
}

TEST_F(BattleFlow, ABaseWithoutCombsRunsAtOnceAndLosingTheTowerWinsForTheMonsters) {
    EXPECT_EQ(battle.BattleState(), BattleState::kLoading);
    // There are no combs to wait for, so a single update takes the state from loading to running.
    flow.world.Update(kDt);
    EXPECT_EQ(battle.BattleState(), BattleState::kRunning);

    const Entity tower = flow.world.CreateEntity(CrystalTower{}, CombComp{});
    flow.world.Update(kDt);
    EXPECT_TRUE(results.empty());
    flow.world.AddComponent(tower, Death{});
    // Every wave beaten in the same frame: the tower comes first.
    WaveUtil::SetWaveState(WaveState::Done);
    battle.SetWaveIndex(5);
    flow.world.Update(kDt);
    // Team 1 is the monsters' side. A single element also shows that the finished waves did not
    // report a second result in the same frame.
    EXPECT_THAT(results, testing::ElementsAre(1));
    EXPECT_EQ(battle.BattleState(), BattleState::kGameOver);
}

TEST_F(BattleFlow, ABaseWhoseCombListWasCleanedRunsAsOneWithoutCombs) {
    battle.PlayerBaseInfo()->CleanCombs();
    const ::Testing::LogCapture log;
    flow.world.Update(kDt);
    EXPECT_EQ(battle.BattleState(), BattleState::kRunning);
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

TEST_F(BattleFlow, EachMonsterCountsOnceIntoItsWaveAndTheWaveEndsWhenItsMonstersAreGone) {
    flow.world.CreateEntity(CrystalTower{});
    battle.SetBattleState(BattleState::kRunning);
    WaveUtil::WaveSpawnStart();
    WaveUtil::SetWaveSpawnCount(3);
    battle.SetWaveIndex(0);
    // Monsters are made without WaveStateComp. Its absence is how the system recognises one that
    // it has not counted yet.
    const auto monster = [&] { return flow.world.CreateEntity(Monster{}, HitReceiver{}, Team{1}, HitPoint{1}); };
    const Entity first = monster();
    const Entity second = monster();
    flow.world.Update(kDt);
    // The counter runs down from the announced 3, so two new monsters leave 1 still to come.
    EXPECT_EQ(WaveUtil::WaveSpawnCount(), 1);
    EXPECT_EQ(flow.Get<WaveStateComp>(first).waveIndex, 0);
    flow.world.Update(kDt);
    EXPECT_EQ(WaveUtil::WaveSpawnCount(), 1) << "a tagged monster is not counted again";

    const Entity third = monster();
    // The third monster brings the counter to 0, which moves the wave from spawning to attacking.
    flow.world.Update(kDt);
    EXPECT_EQ(WaveUtil::WaveState(), WaveState::Attacking);
    for (const Entity gone : {first, second, third}) flow.world.DestroyEntity(gone);
    // Destroying the monsters leaves them as remnants that carry their wave. The next update
    // removes that component, which ends the entities and lets the wave finish.
    EXPECT_TRUE(flow.world.Exists(first));
    flow.world.Update(kDt);
    EXPECT_EQ(WaveUtil::WaveState(), WaveState::Done);
    EXPECT_FALSE(flow.world.Exists(first)) << "the remnant lost its wave at the end of the frame";
}

} // namespace
} // namespace pell::ruk::systems
