/*
 * Steps single battle systems over hand-made entities and checks what crosses between the entity
 * world and the scene's battle. In the CombSync tests an entity and its comb are linked only by
 * the cell that both carry: Place registers the comb under the player's base, and the systems take
 * hit points and aims from entities with the same cell. The last test lets a wave run past its
 * time and follows how the remaining monsters are enraged update by update, with events collected
 * through the battle's delegate.
 */
#include "battle/comb.h"
#include "battle/systems/comb_sync_systems.h"
#include "battle/systems/violent_monster_system.h"
#include "battle_scene.h"
#include "combat_world.h"
#include "engine/audio/audio_source.h"
#include "settings_fake.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Vector3;

/// Counts the sounds that combs ask for.
class Sounds : public Engine::SceneComponent, public ICombSounds {
public:
    // The comb is ignored, so the count tells how many sounds were asked for but not by which
    // comb.
    void PlaySoundEffect(Comb& /*comb*/) override { ++played; }
    void OnCombDestroy(Comb& /*comb*/) override {}
    int played = 0;
};

class CombSync : public testing::Test {
protected:
    CombSync() {
        // Place adds its combs to the PlayerBaseInfo of the battle started here.
        scene.battle->StartBattle(1, nullptr, nullptr);
        sounds = Engine::SceneObject::New("Sounds")->AddComponent<Sounds>();
        scene.battle->soundEffectManager = sounds;
    }

    template <class Kind>
    Engine::Ref<Kind> Place(Engine::Vector2Int cell) {
        const auto object = Engine::SceneObject::New("Comb");
        object->AddComponent<HP>();
        object->AddComponent<Engine::AudioSource>();
        const auto comb = object->AddComponent<Kind>();
        // This cell is what an entity's CombComp has to match; the entities hold no other
        // reference to the comb.
        comb->position = cell;
        scene.battle->PlayerBaseInfo()->AddComb(comb);
        return comb;
    }

    Testing::BattleScene scene;
    Engine::Ref<Sounds> sounds;
    Testing::CombatWorld<UpdateCombHpSystem, WeaponSyncSystem> combat;
};

TEST_F(CombSync, CopiesHitPointsToTheCombOnTheCell) {
    const auto comb = Place<Comb>({2, 3});
    ::Testing::StepFrames();
    comb->SetTotalHp(100);
    const Entity entity = combat.world.CreateEntity(HitPoint{64}, CombComp{{2, 3}});
    // No comb stands on (9, 9). Its 5 hit points must be passed over without disturbing the comb
    // on (2, 3).
    const Entity elsewhere = combat.world.CreateEntity(HitPoint{5}, CombComp{{9, 9}});
    combat.world.Update(0.1F);
    EXPECT_EQ(comb->Hp(), 64);
    (void)entity;
    (void)elsewhere;
}

TEST_F(CombSync, TurnsATowerOnceAndLeavesAnAimWithoutOne) {
    const auto tower = Place<WeaponDirectionComb>({1, 1});
    const auto gun = Engine::SceneObject::New("Gun");
    gun->GetTransform()->SetParent(tower->GetTransform());
    // The gun sits 2 above the ground while the target lies on it, which makes the height rule at
    // the end of the test visible.
    gun->GetTransform()->SetPosition({0, 2, 0});
    tower->directionGo = gun;
    ::Testing::StepFrames();
    const Entity aiming = combat.world.CreateEntity(WeaponCombComp{{0, 0, 5}, 0.3F}, CombComp{{1, 1}});
    // This entity shares the tower's cell but has no time left on its aim, so it must not ask for
    // a second sound.
    const Entity idle = combat.world.CreateEntity(WeaponCombComp{{0, 0, 5}, 0}, CombComp{{1, 1}});
    const Entity lost = combat.world.CreateEntity(WeaponCombComp{{0, 0, 5}, 0.3F}, CombComp{{7, 7}});

    combat.world.Update(0.1F);
    // A duration of zero marks the aim as handed over. That is why the tower is turned once and
    // not again in the next update.
    EXPECT_EQ(combat.Get<WeaponCombComp>(aiming).duration, 0);
    EXPECT_EQ(sounds->played, 1);
    EXPECT_FLOAT_EQ(combat.Get<WeaponCombComp>(lost).duration, 0.3F) << "an aim without its tower stays pending";
    (void)idle;
    ::Testing::StepFrames(30);
    // Looking straight from (0, 2, 0) at (0, 0, 5) would give a y of about -0.37. Zero shows that
    // only the horizontal direction counts.
    const Vector3 forward = gun->GetTransform()->Forward();
    EXPECT_NEAR(forward.z, 1, 1e-5) << "it ends looking at the target at its own height";
    EXPECT_NEAR(forward.y, 0, 1e-5);
}

TEST(ViolentMonsterSystem, EnragesTheLastFewMonstersOfAWaveThatRanLong) {
    ::Testing::FakeSettings settings;
    settings.global->violentMonsterCountThreshold = 5;
    settings.global->violentMonsterFactor = 0.5F;
    const Testing::BattleScene scene;
    Battle& battle = *scene.battle;
    battle.StartBattle(1, nullptr, nullptr);
    std::vector<UIEventInfo> events;
    battle.OnUIEventDelegate = [&events](UIEventInfo info) {
        // Other UI events are dropped, so the counts below are those of the enraging alone.
        if (info.eventType == UIEventType::kMonsterViolent) events.push_back(info);
    };
    battle.SetBattleState(BattleState::kRunning);
    // The limit is shorter than the single 0.1 s frame stepped below, so one frame is enough to
    // make the wave overdue.
    battle.LevelInfo()->levelWaveInfos[0]->maxWaveTime = 0.05F;
    battle.SetWaveIndex(0);

    Testing::CombatWorld<ViolentMonsterSystem> combat;
    std::vector<Entity> monsters;
    for (int i = 0; i < 6; ++i) {
        monsters.push_back(
            combat.world.CreateEntity(Monster{}, Violent{}, Weapon{1, 0, 0.1F, 1, 2, 1}, PrefVelocity{{}, 4}));
    }
    ::Testing::StepFrames(1, 0.1F);
    combat.world.Update(0.1F);
    EXPECT_TRUE(events.empty()) << "6 living monsters are too many";
    EXPECT_EQ(combat.Get<PrefVelocity>(monsters[0]).maxSpeed, 4);

    // A dead monster still exists as an entity but no longer counts. Five are left, and the
    // threshold of 5 is inclusive.
    combat.world.AddComponent(monsters[5], Death{});
    combat.world.Update(0.1F);
    combat.world.Update(0.1F);
    ASSERT_EQ(events.size(), 2U) << "told in every frame";
    EXPECT_EQ(events[0].eventType, UIEventType::kMonsterViolent);
    const Weapon weapon = combat.Get<Weapon>(monsters[0]);
    // Each update applies the factor again to the values already changed: 0.1 is halved to 0.05
    // and then to 0.025, and the two times below shrink in the same way.
    EXPECT_FLOAT_EQ(weapon.attackTime, 0.025F);
    EXPECT_FLOAT_EQ(weapon.attackAllTime, 0.25F);
    EXPECT_FLOAT_EQ(weapon.coolingTime, 0.5F);
    EXPECT_EQ(combat.Get<PrefVelocity>(monsters[0]).maxSpeed, 9) << "4 * 1.5 * 1.5";
    combat.world.Update(0.1F);
    // A further halving would give 0.0125, which is below the floor.
    EXPECT_FLOAT_EQ(combat.Get<Weapon>(monsters[0]).attackTime, 0.016F) << "held at its floor";
    EXPECT_EQ(combat.Get<PrefVelocity>(monsters[5]).maxSpeed, 4) << "the dead are left alone";

    battle.SetWaveIndex(0);
    combat.world.Update(0.1F);
    EXPECT_EQ(events.size(), 3U) << "0.1 s of a new wave is past its 0.05 s";
    // With a limit of 100 s the wave is no longer overdue, so the small number of monsters is not
    // enough by itself.
    battle.LevelInfo()->levelWaveInfos[0]->maxWaveTime = 100;
    combat.world.Update(0.1F);
    EXPECT_EQ(events.size(), 3U);
    battle.SetWaveIndex(2);
    combat.world.Update(0.1F);
    EXPECT_EQ(events.size(), 4U) << "after the last wave the last monsters always qualify";
}

} // namespace
} // namespace pell::ruk::systems
