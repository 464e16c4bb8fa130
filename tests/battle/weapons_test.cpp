/*
 * Follows an attack from the weapon's clock to the damage it does. The first tests call the clock
 * and trigger functions directly; the fixture tests then run the weapon system on attackers that
 * point at a target through Hate, and look for the result in one of three places: hits on the
 * target, new bullet curves, or entries on the area hit queue. The remaining tests cover the hit
 * system, which turns queued hits into lost hit points, death, landing and removal.
 */
#include "battle/systems/hit_reciver_system.h"
#include "battle/systems/weapon_system.h"
#include "battle/template_tables.h"
#include "combat_world.h"

#include <gmock/gmock.h>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Vector3;

// Builds a weapon with damage 10 and range 2 around a given clock. By default an attack of 0.5 and
// a cool-down of 0.5 make a cycle of 1.
Weapon Clock(float time, float attackTime = 0.2F, float attackAllTime = 0.5F, float coolingTime = 0.5F) {
    return Weapon{10, time, attackTime, attackAllTime, coolingTime, 2};
}

TEST(WeaponSystem, RunsTheAttackClockThroughItsPhases) {
    struct Case {
        const char* what;
        Weapon weapon;
        bool inRange;
        float dt;
        float after;
    };
    // In the wrapping case 0.9 + 0.2 = 1.1 passes the cycle of 1 and leaves 0.1, so no time is
    // lost between attacks. Out of range the phase decides: 0.3 lies within the attack and runs
    // on, while 0.7 lies in the cool-down and drops straight to 0.
    for (const Case& c : {
             Case{"an idle clock starts an attack", Clock(0), true, 0.1F, 0.1F},
             Case{"an attack runs on", Clock(0.3F), true, 0.1F, 0.4F},
             Case{"a cycle wraps to its overshoot", Clock(0.9F), true, 0.2F, 0.1F},
             Case{"a started attack finishes out of range", Clock(0.3F), false, 0.1F, 0.4F},
             Case{"a cooling clock goes idle out of range", Clock(0.7F), false, 0.1F, 0},
         }) {
        // The function changes the weapon it is given, so each case works on a copy.
        Weapon weapon = c.weapon;
        WeaponSystem::CalculateWeaponTime(c.inRange, weapon, c.dt);
        EXPECT_FLOAT_EQ(weapon.time, c.after) << c.what;
    }
}

TEST(WeaponSystem, FiresInTheFrameThatPassesTheAttackTimeOrAtOnceWithASkill) {
    // The clock handed in has already been advanced by the step. A weapon fires when its attack
    // time lies between the clock before the step and the clock after it, both ends included; here
    // that is 0 between 0 and 0.1.
    EXPECT_TRUE(WeaponSystem::IsAttackTrigger(false, Clock(0.1F, 0), 0.1F)) << "attack time 0 fires in the first frame";
    // In eighths, which floats hold exactly.
    EXPECT_FALSE(WeaponSystem::IsAttackTrigger(false, Clock(0.125F, 0.25F), 0.125F));
    EXPECT_TRUE(WeaponSystem::IsAttackTrigger(false, Clock(0.25F, 0.25F), 0.125F)) << "landing on it fires";
    // Before this step the clock stood at 0.375 - 0.125 = 0.25, which is again the attack time.
    // One step later it stood at 0.375, and the weapon is quiet.
    EXPECT_TRUE(WeaponSystem::IsAttackTrigger(false, Clock(0.375F, 0.25F), 0.125F)) << "and so does the next frame";
    EXPECT_FALSE(WeaponSystem::IsAttackTrigger(false, Clock(0.5F, 0.25F), 0.125F));
    // A skill ignores the attack time of 0.4 and asks only whether this is the first step after 0.
    EXPECT_TRUE(WeaponSystem::IsAttackTrigger(true, Clock(0.1F, 0.4F), 0.1F)) << "a skill fires in the first frame";
    EXPECT_FALSE(WeaponSystem::IsAttackTrigger(true, Clock(0.2F, 0.4F), 0.1F));
}

class Weapons : public testing::Test {
protected:
    // The bullet table is static, so it is made anew for each test and starts with empty slots.
    Weapons() { BulletFactory::Init(); }

    Entity Target(Vector3 position, float radius) {
        const Entity target = combat.At(position);
        // The third number is the agent's radius, which adds to the range at which it can be hit.
        combat.world.AddComponent(target, RvoAgent{10, 30, radius, 10, 5});
        combat.world.AddComponent<HitDamage>(target);
        return target;
    }

    // The target position starts at zero, so a test that wants to see it left alone has to set
    // another value first.
    Entity Attacker(Vector3 position, Entity enemy, Weapon weapon) {
        const Entity attacker = combat.At(position);
        combat.world.AddComponent(attacker, weapon);
        combat.world.AddComponent(attacker, Hate{enemy});
        combat.world.AddComponent(attacker, TargetPosition{});
        return attacker;
    }

    Testing::CombatWorld<WeaponSystem> combat;
};

TEST_F(Weapons, AMeleeBlowReachesATargetExactlyAtItsDistanceAndTheAttackerStandsWhileItStrikes) {
    // Range 2 plus the target's radius 1 reaches exactly 3. The second target stands at 3.01, just
    // out of reach. The attack time of 0 makes the blow fall in the first frame.
    const Entity target = Target({0, 0, 3}, 1);
    const Entity attacker = Attacker({}, target, Weapon{7, 0, 0, 0.5F, 0.5F, 2});
    combat.world.AddComponent<MeleeWeapon>(attacker);
    const Entity far = Target({0, 0, 3.01F}, 1);
    const Entity idle = Attacker({}, far, Weapon{7, 0, 0, 0.5F, 0.5F, 2});
    combat.world.AddComponent<MeleeWeapon>(idle);

    combat.world.Update(0.1F);
    EXPECT_EQ(combat.Hits(target).size(), 1U);
    EXPECT_EQ(combat.Hits(target)[0].damage, 7);
    EXPECT_TRUE(combat.Hits(far).empty());
    // The attacker is at the origin, so its own position is the zero vector.
    EXPECT_EQ(combat.Get<TargetPosition>(attacker).value, Vector3{}) << "it stands while it strikes";
    EXPECT_EQ(combat.Get<TargetPosition>(idle).value, (Vector3{0, 0, 3.01F})) << "an idle one walks to its enemy";
    EXPECT_EQ(combat.Get<Weapon>(idle).time, 0);
}

TEST_F(Weapons, ANullTargetResetsTheClockAndLeavesTheTargetPosition) {
    const Entity attacker = Attacker({}, Entity{}, Clock(0.3F));
    combat.world.SetComponent(attacker, TargetPosition{{4, 0, 4}});
    // Its enemy is well within reach, so only the march can explain a clock that stays at 0.3.
    const Entity marching = Attacker({}, Target({0, 0, 1}, 1), Clock(0.3F));
    combat.world.AddComponent(marching, March{0});
    combat.world.Update(0.1F);
    EXPECT_EQ(combat.Get<Weapon>(attacker).time, 0);
    EXPECT_EQ(combat.Get<TargetPosition>(attacker).value, (Vector3{4, 0, 4}));
    EXPECT_FLOAT_EQ(combat.Get<Weapon>(marching).time, 0.3F) << "a marching unit is not armed";
}

TEST_F(Weapons, ABulletFliesAnArcThatRisesWithTheSquareOfTheDistance) {
    const Entity arrow =
        combat.world.CreateEntity(Engine::Template{}, Velocity{}, Engine::Position{}, Engine::Rotation{});
    const Entity m60 =
        combat.world.CreateEntity(Engine::Template{}, Velocity{}, Engine::Position{}, Engine::Rotation{});
    BulletFactory::AddBulletPrefab(arrow, BulletType::Arrow);
    BulletFactory::AddBulletPrefab(m60, BulletType::M60Bullet);
    // A comb's shot leaves it 2.2 above its place: 10 units from the target makes D = 100.
    const Entity target = Target({0, 2.2F, 10}, 0);
    const Entity tower = Attacker({}, target, Weapon{9, 0, 0, 0.5F, 0.5F, 20});
    // The 50 sets the time of flight: 100 / 50 = 2 seconds, from the squared distance and not from
    // the 10 units themselves.
    combat.world.AddComponent(tower, RemotelyWeapon{BulletType::Arrow, 50});
    const Entity gunner = Attacker({}, target, Weapon{9, 0, 0, 0.5F, 0.5F, 20});
    combat.world.AddComponent(gunner, RemotelyWeapon{BulletType::M60Bullet, 50});

    combat.world.Update(0.1F);
    std::vector<BulletBezier> curves;
    combat.world.CreateQuery(Engine::QueryDescription().All<Bullet, BulletBezier>())
        .ForEach([&](const Bullet& bullet, const BulletBezier& curve) {
            EXPECT_EQ(bullet.damage, 9);
            curves.push_back(curve);
        });
    ASSERT_EQ(curves.size(), 2U);
    // The checks rely on the query giving the arrow first, as its tower was created first.
    EXPECT_EQ(curves[0].startPos, (Vector3{0, 2.2F, 0}));
    EXPECT_EQ(curves[0].endPos, (Vector3{0, 2.2F, 10}));
    // The control points rise above the line of fire by 0.5 and 1 for an arrow, and by 1 at both
    // points for an M60 bullet. The 2.2 of the muzzle is taken off to leave just the arc.
    EXPECT_FLOAT_EQ(curves[0].c1.y - 2.2F, 0.5F);
    EXPECT_FLOAT_EQ(curves[0].c2.y - 2.2F, 1);
    EXPECT_FLOAT_EQ(curves[0].totalTime, 2);
    EXPECT_FLOAT_EQ(curves[1].c1.y - 2.2F, 1);
    EXPECT_FLOAT_EQ(curves[1].c2.y - 2.2F, 1);
    // The damage is queued when the shot is fired, although the curves still have 2 seconds to
    // run.
    EXPECT_EQ(combat.Hits(target).size(), 2U) << "arrows and M60 bullets hurt at once";
}

TEST_F(Weapons, ACircleAttackQueuesAFlatEntryOnTheAreaHitQueue) {
    // The system needs an entity that holds this buffer to write area hits to, so it has to exist
    // before the update.
    const Entity queue = combat.world.CreateEntity(RangeWeaponEntity{});
    combat.world.AddComponent<RangeWeaponHitInfo>(queue);
    const Entity target = Target({0, 0, 2}, 1);
    const Entity laser = Attacker({1, 3, 0}, target, Weapon{40, 0, 0.3F, 0.5F, 0.5F, 5});
    combat.world.AddComponent(laser, RangeWeapon{RangeWeaponType::Circle, 4, 90});
    // The skill makes the weapon fire in the first frame. Its attack time of 0.3 is not lost but
    // travels with the entry as the delay of the hit.
    combat.world.AddComponent(laser, Skill{});
    combat.world.AddComponent(laser, WeaponCombComp{});

    combat.world.Update(0.1F);
    const auto entries = combat.world.GetBuffer<RangeWeaponHitInfo>(queue);
    ASSERT_EQ(entries.Length(), 1);
    // The entry lies on the ground below the attacker, whose height of 3 is dropped.
    EXPECT_EQ(entries[0].position, (Vector3{1, 0, 0}));
    EXPECT_EQ(entries[0].direction, Vector3{});
    // A circle has no direction or angle, so the 90 given to the weapon is not passed on; the
    // radius of 4 is.
    EXPECT_EQ(entries[0].lengthOrAngle, 0);
    EXPECT_EQ(entries[0].widthOrRadius, 4);
    EXPECT_EQ(entries[0].damage, 40);
    EXPECT_EQ(entries[0].attacker, laser);
    EXPECT_FLOAT_EQ(entries[0].delay, 0.3F);
    EXPECT_EQ(combat.Get<WeaponCombComp>(laser).lookAt, (Vector3{0, 0, 2}));
    EXPECT_FLOAT_EQ(combat.Get<WeaponCombComp>(laser).duration, 0.3F);
}

TEST(HitReciverSystem, AppliesEachHitWithTheDefenceAndMarksTheDead) {
    Testing::CombatWorld<HitReciverSystem> combat;
    const auto unit = [&](int hp, HitReceiver receiver, std::vector<HitDamage> hits) {
        // The first number of the receiver is taken off the damage of each hit and its third off
        // the second number of a hit. Here 10 - (3 - 5) = 12, above the starting value, so healing
        // is not capped there.
        const Entity entity = combat.world.CreateEntity(HitPoint{hp}, receiver);
        const auto buffer = combat.world.AddBuffer<HitDamage>(entity);
        for (const HitDamage& hit : hits) buffer.Add(hit);
        return entity;
    };
    const Entity healed = unit(10, {5, 0, 0}, {{3, 0}});
    // Each hit is reduced on its own: 20 - 3 * (10 - 2) = -4. The points are not held at 0.
    const Entity killed = unit(20, {2, 0, 0}, {{10, 0}, {10, 0}, {10, 0}});
    // The first hit costs 5 - 4 = 1 and the second 2, which leaves 7.
    const Entity bumped = unit(10, {0, 0, 4}, {{0, 5}, {2, 0}});
    const Entity guarded = unit(10, {0, 0, 0}, {{50, 0}});
    combat.world.AddComponent(guarded, Invincible{0, 1});
    // The chief's buffer of 3 works like defence: 10 - (4 - 3) = 9.
    const Entity chief = unit(10, {0, 0, 0}, {{4, 0}});
    combat.world.AddComponent(chief, ChiefBuffer{3, 0});

    combat.world.Update(0.1F);
    EXPECT_EQ(combat.Get<HitPoint>(healed).value, 12) << "defence above the damage heals";
    EXPECT_EQ(combat.Get<HitPoint>(killed).value, -4);
    EXPECT_TRUE(combat.world.HasComponent<Death>(killed));
    // The hits are used up by the update; left in place they would count again in the next frame.
    EXPECT_TRUE(combat.Hits(killed).empty());
    EXPECT_EQ(combat.Get<HitPoint>(bumped).value, 7);
    EXPECT_EQ(combat.Get<HitPoint>(guarded).value, 10);
    EXPECT_TRUE(combat.Hits(guarded).empty()) << "the hits of an invincible unit are discarded";
    EXPECT_EQ(combat.Get<HitPoint>(chief).value, 9);
    EXPECT_FALSE(combat.world.HasComponent<Death>(healed));
}

TEST(HitReciverSystem, LandsASurvivorAtOnceAndTimesACorpseOnlyOnTheGround) {
    Testing::CombatWorld<HitReciverSystem> combat;
    const auto flying = [&](int hp) {
        const Entity entity =
            combat.world.CreateEntity(HitPoint{hp}, HitReceiver{}, InAir{{0, 5, 0}}, DeathExistTime{0.25F});
        // A hit of 5 leaves the first unit with 5 points and brings the second to exactly 0, which
        // already counts as dead.
        combat.world.AddBuffer<HitDamage>(entity).Add({5, 0});
        return entity;
    };
    const Entity survivor = flying(10);
    const Entity corpse = flying(5);
    combat.world.Update(0.1F);
    EXPECT_FALSE(combat.world.HasComponent<InAir>(survivor));
    EXPECT_TRUE(combat.world.HasComponent<InAir>(corpse)) << "a dead unit flies on";
    combat.world.Update(0.1F);
    combat.world.Update(0.1F);
    EXPECT_EQ(combat.Get<Death>(corpse).time, 0) << "no time passes in the air";

    // The corpse now lies on the ground and its time starts to run: 0.1 and 0.2 stay below the
    // limit of 0.25, and 0.3 passes it.
    combat.world.RemoveComponent<InAir>(corpse);
    combat.world.Update(0.1F);
    combat.world.Update(0.1F);
    EXPECT_TRUE(combat.world.Exists(corpse));
    combat.world.Update(0.1F);
    EXPECT_FALSE(combat.world.Exists(corpse));
}

TEST(HitReciverSystem, EndsInvincibilityWhenItsTimeIsUp) {
    Testing::CombatWorld<HitReciverSystem> combat;
    // The first number is the time already spent and the second the limit: 0.2 is still below
    // 0.25, and the third step to 0.3 ends it.
    const Entity unit = combat.world.CreateEntity(Invincible{0, 0.25F});
    combat.world.Update(0.1F);
    combat.world.Update(0.1F);
    EXPECT_TRUE(combat.world.HasComponent<Invincible>(unit));
    combat.world.Update(0.1F);
    EXPECT_FALSE(combat.world.HasComponent<Invincible>(unit));
}

} // namespace
} // namespace pell::ruk::systems

namespace pell::ruk::systems {
namespace {

// Such a bullet carries its own weapon and has no Hate, so its height takes the place of a target
// in range. Above the ground the clock stays at 0 and nothing is queued.
TEST_F(Weapons, ATurretBulletAimsAtItselfInFlightAndStrikesInTheFrameItLands) {
    const Entity queue = combat.world.CreateEntity(RangeWeaponEntity{});
    combat.world.AddComponent<RangeWeaponHitInfo>(queue);
    const Entity bullet = combat.At({2, 1, 2});
    combat.world.AddComponent(bullet, Bullet{});
    combat.world.AddComponent(bullet, RangeWeapon{RangeWeaponType::Circle, 3, 0});
    combat.world.AddComponent(bullet, Skill{});
    combat.world.AddComponent(bullet, Weapon{12, 0, 0.5F, 1, 1, 0});
    // A value away from the bullet, so that the system has to overwrite it with the bullet's own
    // position.
    combat.world.AddComponent(bullet, TargetPosition{{9, 0, 9}});

    combat.world.Update(0.1F);
    EXPECT_EQ(combat.Get<Weapon>(bullet).time, 0);
    EXPECT_EQ(combat.Get<TargetPosition>(bullet).value, (Vector3{2, 1, 2}));
    EXPECT_EQ(combat.world.GetBuffer<RangeWeaponHitInfo>(queue).Length(), 0);

    // Setting the height to 0 stands for the landing. The hit is queued in the very next update,
    // without waiting for the attack time of 0.5, since the bullet carries a skill.
    combat.world.SetComponent(bullet, Engine::Position{{2, 0, 2}});
    combat.world.Update(0.1F);
    const auto entries = combat.world.GetBuffer<RangeWeaponHitInfo>(queue);
    ASSERT_EQ(entries.Length(), 1);
    EXPECT_EQ(entries[0].attacker, bullet);
    EXPECT_EQ(entries[0].damage, 12);
    EXPECT_EQ(entries[0].position, (Vector3{2, 0, 2}));
}

} // namespace
} // namespace pell::ruk::systems
