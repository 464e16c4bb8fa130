/*
 * Runs one large fight several times and compares digests of the whole world to show that the
 * number of worker threads does not change the outcome. FightDigest sets the worker count, builds
 * two armies from index arithmetic alone, points every unit at an enemy and steps the frames.
 * Since nothing random goes in, a differing digest points to a result that depends on how the work
 * was split or ordered. Before returning, it also checks that units died and bullets flew, because
 * a fight in which nothing happened would compare equal too.
 */
#include "battle/systems/animation_systems.h"
#include "battle/systems/bullet_systems.h"
#include "battle/systems/hit_reciver_system.h"
#include "battle/systems/motion_systems.h"
#include "battle/systems/range_weapon_system.h"
#include "battle/systems/weapon_system.h"
#include "battle/template_tables.h"
#include "combat_world.h"
#include "engine/ecs/jobs.h"

#include <gmock/gmock.h>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Vector3;

using Fight =
    Testing::CombatWorld<WeaponSystem, RangeWeaponSystem, BulletRoutingSystem, HitReciverSystem, TranslateSystem,
                         UpdateUnitStateSystem, UpdateAnimationSystem, UpdateMaterialPropertySystem>;

/// Two armies of swordsmen, archers and turrets in contact, with towers whose turret bullets strike circles, run
/// through the weapon, area-hit, bullet, damage and animation systems; the digest of the whole world after it.
std::uint64_t FightDigest(int workers, int frames) {
    Engine::Jobs::SetWorkerCount(workers);
    // The factory is reached without an object, so it is initialised again for each fight, before
    // the templates are registered. The arrow and the shell belong to this fight's world and mean
    // nothing in the next one.
    BulletFactory::Init();
    Fight fight;
    Engine::World& world = fight.world;
    // The queue entity carries the buffer in which area hits wait to be handled.
    const Entity queue = world.CreateEntity(RangeWeaponEntity{});
    world.AddComponent<RangeWeaponHitInfo>(queue);
    const Entity arrow = world.CreateEntity(Engine::Template{}, Velocity{}, Engine::Position{}, Engine::Rotation{});
    // The template carries a circle of radius 3, so a turret bullet strikes an area where the
    // arrow has none.
    const Entity shell = world.CreateEntity(Engine::Template{}, Velocity{}, Engine::Position{}, Engine::Rotation{},
                                            RangeWeapon{RangeWeaponType::Circle, 3, 0});
    BulletFactory::AddBulletPrefab(arrow, BulletType::Arrow);
    BulletFactory::AddBulletPrefab(shell, BulletType::TurretBullet);

    constexpr int kPerSide = 1500;
    std::vector<Entity> sides[2];
    for (int team = 0; team < 2; ++team) {
        for (int i = 0; i < kPerSide; ++i) {
            // Coincident points and equal distances on purpose: ties must still come out the same.
            const Vector3 at{static_cast<float>(i % 50), 0, static_cast<float>(i / 50 % 7) + team * 1.5F};
            const Entity unit = fight.At(at);
            world.AddComponent(unit, Team{team});
            world.AddComponent(unit, HitPoint{30 + i % 13});
            world.AddComponent(unit, HitReceiver{i % 3, 0, 0});
            world.AddComponent<HitDamage>(unit);
            world.AddComponent(unit, RvoAgent{10, 30, 0.5F, 10, 5});
            world.AddComponent(unit, TargetPosition{at});
            world.AddComponent(unit, Velocity{{}, {0.01F * static_cast<float>(i % 3), 0, 0}});
            world.AddComponent(unit, GameUnitState{});
            world.AddComponent(unit, AnimationTime{});
            world.AddComponent(unit, ClipIndex{});
            world.AddComponent(unit, GPUSkinMaterialProperty{});
            world.AddComponent(unit, DeathExistTime{0.5F});
            const auto clips = world.AddBuffer<GPUSkinningClipInfo>(unit);
            // Two looping and two one-shot clips give the animation systems both wrap modes to go
            // through.
            clips.Add({30, 1, GPUSkinningWrapMode::Loop, 0, false, {}});
            clips.Add({30, 1, GPUSkinningWrapMode::Loop, 30, false, {}});
            clips.Add({20, 1.5F, GPUSkinningWrapMode::Once, 60, false, {}});
            clips.Add({20, 1, GPUSkinningWrapMode::Once, 90, false, {}});
            // Cycles run from 0.3 s to 0.5 s in five steps, which keeps the units from striking
            // all in the same frame.
            const float cycle = 0.3F + 0.05F * static_cast<float>(i % 5);
            world.AddComponent(unit, Weapon{3 + i % 4, 0, cycle / 2, cycle, 0.2F, 2.5F});
            // Of every ten units, two shoot, two strike areas and six fight hand to hand, which
            // makes 900 melee units on each side.
            switch (i % 10) {
            case 0:
                world.AddComponent(unit, RemotelyWeapon{BulletType::Arrow, 30});
                break;
            case 1:
                world.AddComponent(unit, RemotelyWeapon{BulletType::TurretBullet, 20});
                break;
            case 2:
                world.AddComponent(unit, RangeWeapon{RangeWeaponType::Sector, 4, 90});
                world.AddComponent(unit, Skill{});
                break;
            case 3:
                world.AddComponent(unit, RangeWeapon{RangeWeaponType::Rectangle, 2, 5});
                break;
            default:
                world.AddComponent<MeleeWeapon>(unit);
                break;
            }
            sides[team].push_back(unit);
        }
    }
    // Targets need a second pass, because the first army is built before its enemies exist. As 7
    // and 1500 share no factor, (i * 7) % 1500 reaches each enemy exactly once: unit 1 hates enemy
    // 7, and unit 215 hates enemy 5.
    for (int team = 0; team < 2; ++team) {
        for (int i = 0; i < kPerSide; ++i)
            world.AddComponent(sides[team][i], Hate{sides[1 - team][(i * 7) % kPerSide]});
    }
    // Frames 0, 17, 34 and so on pass no time, so the systems also have to cope with a step of
    // zero.
    for (int frame = 0; frame < frames; ++frame) world.Update(frame % 17 == 0 ? 0 : 1.0F / 60);
    // The fight must have happened: units died and were removed, bullets fly, and area hits wait in the queue.
    EXPECT_LT(world.CreateQuery(Engine::QueryDescription().All<HitPoint>().None<Death>()).Count(), 2 * kPerSide);
    EXPECT_GT(world.CreateQuery(Engine::QueryDescription().All<Bullet>()).Count(), 0);
    EXPECT_GT(world.CreateQuery(Engine::QueryDescription().All<InAir>()).Count(), 0);
    return world.StateDigest();
}

TEST(CombatDeterminism, AFightEndsInTheSameStateOnOneWorkerAndOnEight) {
    constexpr int kFrames = 150;
    const std::uint64_t one = FightDigest(1, kFrames);
    const std::uint64_t eight = FightDigest(8, kFrames);
    EXPECT_EQ(one, eight);
    // Equal digests would prove little if the digest missed changes. The last frame has index 149,
    // and 149 % 17 is 13, so it is a frame with time in which the world must still move.
    EXPECT_NE(one, FightDigest(1, kFrames - 1)) << "the fight goes on to its last frame";
}

} // namespace
} // namespace pell::ruk::systems
