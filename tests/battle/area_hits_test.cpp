/*
 * Runs the range weapon, skill and bullet routing systems in small worlds and reads the results
 * from the components they leave behind. Area tests put entries in the hit buffer of one queue
 * entity, step the world, then look at the units' recorded hits, at InAir and at what remains in
 * the buffer. Entries wait until their time reaches their delay, so the step passed to Update
 * decides which ones apply. The bullet tests step a timed curve instead and check velocity,
 * rotation and whether the bullet still exists.
 */
#include "battle/skill_effects.h"
#include "battle/systems/bullet_systems.h"
#include "battle/systems/range_weapon_system.h"
#include "battle/systems/skill_system.h"
#include "combat_world.h"

#include <gmock/gmock.h>

#include <cmath>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Vector3;

class AreaHits : public testing::Test {
protected:
    AreaHits() {
        queue = combat.world.CreateEntity(RangeWeaponEntity{});
        combat.world.AddComponent<RangeWeaponHitInfo>(queue);
    }

    // Team 1 is the side that area attacks hurt, so a plain Unit can be hit. It starts without
    // InAir, so finding that component later means a hit knocked it up.
    Entity Unit(Vector3 position, int team = 1) {
        const Entity unit = combat.At(position);
        combat.world.AddComponent(unit, HitReceiver{});
        combat.world.AddComponent(unit, Team{team});
        combat.world.AddComponent<HitDamage>(unit);
        return unit;
    }

    void Queue(RangeWeaponHitInfo hit) { combat.world.GetBuffer<RangeWeaponHitInfo>(queue).Add(hit); }

    // The two sizes depend on the type: radius and an unused 0 for a circle, width and length for
    // a rectangle, radius and full angle in degrees for a sector. Delay and time keep their
    // defaults, which make the entry due in the first update.
    static RangeWeaponHitInfo Shape(RangeWeaponType type, Vector3 direction, float widthOrRadius, float lengthOrAngle) {
        RangeWeaponHitInfo hit;
        hit.damage = 6;
        hit.weaponType = type;
        hit.direction = direction;
        hit.widthOrRadius = widthOrRadius;
        hit.lengthOrAngle = lengthOrAngle;
        return hit;
    }

    bool WasHit(Entity unit) const { return !combat.Hits(unit).empty(); }

    Testing::CombatWorld<RangeWeaponSystem> combat;
    Entity queue;
};

TEST_F(AreaHits, ACircleTakesItsRimAndKnocksUpAndARectangleLeavesItsEdges) {
    const Entity rim = Unit({3, 0, 0});
    // With radius 3, the unit at exactly 3 is hit and this one at 3.01 is not, so the circle's
    // distance check includes its rim.
    const Entity outside = Unit({3.01F, 0, 0});
    const Entity player = Unit({1, 0, 0}, 0);
    const Entity dead = Unit({0, 0, 1});
    // This unit is 1 away from the centre, well within the circle, so Death alone spares it.
    combat.world.AddComponent(dead, Death{});
    Queue(Shape(RangeWeaponType::Circle, {}, 3, 0));
    combat.world.Update(0.1F);
    EXPECT_TRUE(WasHit(rim));
    EXPECT_TRUE(combat.world.HasComponent<InAir>(rim));
    EXPECT_FALSE(WasHit(outside));
    EXPECT_FALSE(WasHit(player)) << "area attacks hurt monsters only";
    EXPECT_FALSE(WasHit(dead));
    EXPECT_EQ(combat.world.GetBuffer<RangeWeaponHitInfo>(queue).Length(), 0);

    // A rectangle 2 wide and 4 long along +z: its long edges are x = -1 and x = 1.
    const Entity inside = Unit({0.5F, 0, 2});
    // Half of width 2 is 1, so this unit lies exactly on the long edge. The rectangle's check is
    // strict, unlike the circle's.
    const Entity edge = Unit({1, 0, 2});
    Queue(Shape(RangeWeaponType::Rectangle, {0, 0, 1}, 2, 4));
    combat.world.Update(0.1F);
    EXPECT_TRUE(WasHit(inside));
    EXPECT_TRUE(combat.world.HasComponent<InAir>(inside));
    EXPECT_FALSE(WasHit(edge));
}

TEST_F(AreaHits, ASectorIsTheMeetingOfTwoHalfPlanes) {
    struct Case {
        float angle;
        float atDegrees;
        bool hit;
    };
    // A 90 degree sector reaches 45 to each side, hence 44 is in and 46 is out. At 270 the
    // bounding half planes cover -45 to 135 and -135 to 45, which meet only between -45 and 45. So
    // 44 is hit but 90 is missed, although a true 270 degree wedge would hold it.
    for (const Case c : {Case{90, 0, true}, Case{90, 44, true}, Case{90, 46, false}, Case{90, 180, false},
                         Case{270, 44, true}, Case{270, 90, false}}) {
        // Each case gets its own world, so no unit or entry from an earlier angle can affect the
        // result.
        Testing::CombatWorld<RangeWeaponSystem> world;
        const Entity hits = world.world.CreateEntity(RangeWeaponEntity{});
        world.world.AddBuffer<RangeWeaponHitInfo>(hits).Add(Shape(RangeWeaponType::Sector, {0, 0, 1}, 5, c.angle));
        const float radians = c.atDegrees * 3.14159265F / 180;
        // Angles are measured from +z, the sector's direction, towards +x. The distance of 4 is
        // inside the radius of 5, which leaves the angle to decide.
        const Entity unit = world.At({4 * std::sin(radians), 0, 4 * std::cos(radians)});
        world.world.AddComponent(unit, HitReceiver{});
        world.world.AddComponent(unit, Team{1});
        world.world.AddComponent<HitDamage>(unit);
        world.world.Update(0.1F);
        EXPECT_EQ(!world.Hits(unit).empty(), c.hit) << c.angle << " at " << c.atDegrees;
        EXPECT_FALSE(world.world.HasComponent<InAir>(unit)) << "sectors knock nobody up";
    }
}

TEST_F(AreaHits, WaitingEntriesKeepTheirOrderAndDueOnesAllCount) {
    const Entity unit = Unit({});
    auto waiting = Shape(RangeWeaponType::Circle, {}, 1, 0);
    waiting.delay = 1;
    auto due = Shape(RangeWeaponType::Circle, {}, 1, 0);
    // 0.0625 already waited plus a step of 0.0625 is exactly 0.125. These binary fractions add
    // without rounding, so the test really meets the case of equality.
    due.delay = 0.125F;
    due.time = 0.0625F;
    Queue(waiting);
    Queue(due);
    // Queue copies its argument, so the first waiting entry keeps damage 6 and this one is told
    // apart by its 9. Waiting and due entries now alternate, which would expose a removal that
    // skips or reorders neighbours.
    waiting.damage = 9;
    Queue(waiting);
    due.delay = 0.0625F;
    due.time = 0;
    Queue(due);

    combat.world.Update(0.0625F);
    EXPECT_EQ(combat.Hits(unit).size(), 2U) << "time + dt reaching the delay applies";
    const auto left = combat.world.GetBuffer<RangeWeaponHitInfo>(queue);
    ASSERT_EQ(left.Length(), 2);
    EXPECT_EQ(left[0].damage, 6);
    EXPECT_EQ(left[1].damage, 9);
    EXPECT_EQ(left[0].time, 0.0625F);
}

TEST_F(AreaHits, ATurretBulletEndsWithItsAttack) {
    const Entity bullet = combat.At({0, 0, 0});
    combat.world.AddComponent(bullet, Bullet{});
    // Type None covers no ground and so hits nobody, yet processing the entry still destroys the
    // attacker because it is a Bullet.
    auto hit = Shape(RangeWeaponType::None, {}, 1, 0);
    hit.attacker = bullet;
    Queue(hit);
    combat.world.Update(0.1F);
    EXPECT_FALSE(combat.world.Exists(bullet)) << "even an attack of no shape";
}

// Registers itself as the effects instance for its lifetime and clears the pointer at the end, so
// later tests don't reach a dead object. Skills are stored as copies and stay as they were when
// shown.
struct Effects : ISkillEffects {
    Effects() { SetInstance(this); }
    ~Effects() override { SetInstance(nullptr); }
    void AddSkill(const std::shared_ptr<SkillInfo>& skill) override { added.push_back(*skill); }
    std::vector<SkillInfo> added;
};

TEST_F(AreaHits, AnAttackerWithASkillShowsItsEffectOnceBeforeTheHitApplies) {
    Testing::CombatWorld<SkillSystem, RangeWeaponSystem> world;
    const Effects effects;
    const Entity hits = world.world.CreateEntity(RangeWeaponEntity{});
    // The assertions below tie these values to a delay of 0.5, a range radius of 7, a duration of
    // 2 and a broken duration of 3.
    const Entity laser = world.world.CreateEntity(Skill{{}, 0.5F, 7, 2, 3, 0, SkillType::kLaser});
    const Entity plain = world.world.CreateEntity(HitPoint{1});
    auto rectangle = Shape(RangeWeaponType::Rectangle, {0, 0, 1}, 2, 4);
    rectangle.position = {1, 0, 1};
    rectangle.attacker = laser;
    // Two steps of 0.125 are needed to reach this delay, so the effect seen after the first step
    // comes before the hit.
    rectangle.delay = 0.25F;
    auto sector = Shape(RangeWeaponType::Sector, {1, 0, 0}, 5, 60);
    sector.attacker = laser;
    // Same sector, but its attacker has no Skill component. Three entries therefore give two
    // effects.
    auto noSkill = sector;
    noSkill.attacker = plain;
    auto queued = world.world.AddBuffer<RangeWeaponHitInfo>(hits);
    queued.Add(rectangle);
    queued.Add(sector);
    queued.Add(noSkill);

    world.world.Update(0.125F);
    ASSERT_EQ(effects.added.size(), 2U);
    EXPECT_EQ(effects.added[0].skillType, SkillType::kLaser);
    // The rectangle's effect is drawn at height 2, though the entry lies at y = 0. Its end is the
    // start plus direction times length: z = 1 + 4 = 5.
    EXPECT_EQ(effects.added[0].from, (Vector3{1, 2, 1}));
    EXPECT_EQ(effects.added[0].to, (Vector3{1, 2, 5}));
    EXPECT_EQ(effects.added[0].rangeRadius, 7);
    EXPECT_EQ(effects.added[0].duration, 2);
    EXPECT_EQ(effects.added[0].brokenDuration, 3);
    EXPECT_EQ(effects.added[0].delay, 0.5F);
    EXPECT_EQ(effects.added[1].to, (Vector3{5, 0, 0}));
    // A sector shows its own radius of 5 instead of the skill's 7, while the rectangle above keeps
    // the 7.
    EXPECT_EQ(effects.added[1].rangeRadius, 5);
    EXPECT_EQ(effects.added[1].anlge, 60);
    world.world.Update(0.125F);
    EXPECT_EQ(effects.added.size(), 2U) << "a waiting entry has its time and shows nothing more";
}

class Bullets : public testing::Test {
protected:
    Entity Fire(Vector3 end, float totalTime, bool turret = false) {
        const Entity bullet = combat.At({0, 2, 0});
        combat.world.AddComponent(bullet, Bullet{});
        combat.world.AddComponent(bullet, Velocity{});
        // The first control point equals the bullet's position, so the curve starts where the
        // bullet stands. The fourth is the landing point, and its height decides whether the
        // bullet ends on the ground.
        combat.world.AddComponent(bullet, BulletBezier{{0, 2, 0}, {0, 3, 1}, {0, 3, 2}, end, 0, totalTime});
        if (turret) combat.world.AddComponent(bullet, RangeWeapon{RangeWeaponType::Circle, 2, 0});
        return bullet;
    }

    Testing::CombatWorld<BulletRoutingSystem> combat;
};

TEST_F(Bullets, FlyAlongTheirCurveAndLandOnTheGround) {
    const Entity arrow = Fire({0, 0, 3}, 0.5F);
    const Entity turret = Fire({0, 0, 3}, 0.5F, true);
    combat.world.Update(0.25F);
    const Vector3 half = BulletRoutingSystem::Bezier({0, 2, 0}, {0, 3, 1}, {0, 3, 2}, {0, 0, 3}, 0.5F);
    // Velocity is the way to the curve's next point divided by the step. After 0.25 of 0.5 seconds
    // that point is the curve at one half.
    EXPECT_EQ(combat.Get<Velocity>(arrow).value, (half - Vector3{0, 2, 0}) / 0.25F);
    EXPECT_EQ(combat.Get<BulletBezier>(arrow).time, 0.25F);
    EXPECT_NE(combat.Get<Engine::Rotation>(arrow).value, Engine::kNoRotation);
    combat.world.Update(0.25F);
    EXPECT_FALSE(combat.world.Exists(arrow));
    EXPECT_TRUE(combat.world.Exists(turret)) << "a turret bullet ends as an area attack";
}

TEST_F(Bullets, AFrameOfNoTimeAndACurveEndingInTheAirMoveNothing) {
    const Entity bullet = Fire({0, 2, 3}, 0.25F);
    // Dividing by a step of 0 would give NaN, which would then spread into the position.
    combat.world.Update(0);
    const Velocity still = combat.Get<Velocity>(bullet);
    EXPECT_EQ(still.value, Vector3{});
    EXPECT_FALSE(std::isnan(still.value.x));
    // This step already overshoots the curve's 0.25 seconds. The end lies at y = 2, above the
    // ground, so the bullet stays and comes to rest.
    combat.world.Update(0.5F);
    combat.world.Update(0.5F);
    EXPECT_TRUE(combat.world.Exists(bullet));
    EXPECT_EQ(combat.Get<Velocity>(bullet).value, Vector3{});
    EXPECT_EQ(combat.Get<Engine::Rotation>(bullet).value, Engine::kNoRotation);

    // With a total time of 0, the fraction of the curve covered would be a division by zero.
    const Entity instant = Fire({0, 2, 3}, 0);
    combat.world.Update(0.1F);
    EXPECT_FALSE(std::isnan(combat.Get<Velocity>(instant).value.y)) << "a curve of no time is at its end";
}

} // namespace
} // namespace pell::ruk::systems
