/*
 * Runs the weapons of units, combs and landed bullets. `OnUpdate` gathers the frame's shared data
 * into a `WeaponStep`, and `RunWeaponStep` takes each slice in parallel: it finds the enemy's
 * position and range, advances the weapon's clock, and on the trigger queues an area hit, a melee
 * hit or a bullet. `Weapon` and `TargetPosition` are written in place, while effects on other
 * entities go through the command writer. The clock has to advance before the trigger is tested,
 * because the trigger compares the new time with the length of the step.
 */
#include "battle/systems/weapon_system.h"

#include "battle/components/components.h"
#include "battle/systems/command_buffers.h"
#include "battle/template_tables.h"
#include "battle/weapon_util.h"
#include "engine/ecs/transforms.h"

#include <limits>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Vector3;

/// A turret bullet has landed once it is this low.
constexpr float kLandedHeight = 0.0001F;
/// Where a soldier's and a comb's shots leave them, in their own space.
constexpr Vector3 kSoldierFirePoint{0, 1, 0.5F};
// Sits on the vertical axis, so a comb's turning about that axis does not move it, unlike the
// soldier's point, which lies 0.5 ahead.
constexpr Vector3 kCombFirePoint{0, 2.2F, 0};
/// The flight time has this floor, and a shorter one becomes `kShortestFlight`.
constexpr float kFlightFloor = 0.0001F;
constexpr float kShortestFlight = 0.001F;

/// The frame's data of the weapon step.
struct WeaponStep {
    float deltaTime;
    Engine::CommandBuffer::ParallelWriter commands;
    // Null when there is no single queue; `QueueAreaAttack` then drops the hit.
    Entity rangeWeaponEntity;
    // Indexed by the number of the bullet type; a null entry means that the type has no template.
    Engine::TempArray<Entity> bulletPrefabs;
    Engine::ComponentLookup<RvoAgent> agents;
    Engine::ComponentLookup<Engine::LocalToWorld> transforms;
};

// A zero vector stays zero instead of being divided by its length, as when attacker and enemy
// share a point. (3, 0, 4) has the squared length 25 and becomes (0.6, 0, 0.8).
Vector3 GroundDirection(Vector3 to) {
    const float lengthSq = glm::dot(to, to);
    return lengthSq > std::numeric_limits<float>::min() ? to / std::sqrt(lengthSq) : Vector3{};
}

void QueueAreaAttack(const WeaponStep& step, int key, Entity attacker, Vector3 p, Vector3 enemy, const Weapon& weapon,
                     const RangeWeapon& area) {
    if (step.rangeWeaponEntity.IsNull()) return;
    RangeWeaponHitInfo hit;
    // The hit starts at the attacker's own point on the ground for each shape, so a circle lies
    // around the attacker and not around the enemy.
    hit.position = {p.x, 0, p.z};
    hit.damage = weapon.damage;
    hit.attacker = attacker;
    hit.weaponType = area.weaponType;
    hit.widthOrRadius = area.widthOrRadius;
    hit.delay = weapon.attackTime;
    switch (area.weaponType) {
    case RangeWeaponType::Rectangle:
    case RangeWeaponType::Sector:
        // Only these two shapes have a direction and a second measure; a circle leaves both at
        // their defaults.
        hit.direction = GroundDirection(enemy - hit.position);
        hit.lengthOrAngle = area.lengthOrAngle;
        break;
    case RangeWeaponType::Circle:
        break;
    default:
        // An unknown shape returns before the append, so no half-filled hit reaches the queue.
        return;
    }
    step.commands.AppendToBuffer(key, step.rangeWeaponEntity, hit);
}

/// Returns the fired bullet, or the null entity when its kind has no template.
Entity FireBullet(const WeaponStep& step, int key, Entity shooter, Vector3 p, Engine::Quaternion rotation,
                  bool isSoldier, Vector3 enemy, const Weapon& weapon, const RemotelyWeapon& ranged) {
    const int kind = static_cast<int>(ranged.bulletType);
    if (kind < 0 || kind >= step.bulletPrefabs.Length() || step.bulletPrefabs[kind].IsNull()) return {};
    // The offset turns with the shooter, so the muzzle stays in front of it.
    const Vector3 fire = p + rotation * (isSoldier ? kSoldierFirePoint : kCombFirePoint);
    const Vector3 d = enemy - fire;
    // The arc and the flight time grow with the square of the distance.
    const float distanceSq = glm::dot(d, d);
    // This type gets a fixed lift of 1 at both control points, whatever the distance; its flight
    // time still depends on the distance.
    const bool flat = ranged.bulletType == BulletType::M60Bullet;
    const float lift1 = flat ? 1 : distanceSq / 200;
    const float lift2 = flat ? 1 : distanceSq / 100;
    // At a distance of 10 the square is 100: lifts of 0.5 and 1, and 2 s of flight at speed 50. At
    // 20 all three are four times as large.
    const float flight = distanceSq / ranged.bulletSpeed;

    // The bullet is created through the command writer, so its components are added through the
    // same writer and key rather than set directly.
    const Entity bullet = step.commands.Instantiate(key, step.bulletPrefabs[kind]);
    step.commands.AddComponent(key, bullet, Bullet{shooter, weapon.damage, ranged.bulletType});
    step.commands.AddComponent(key, bullet, Engine::Position{fire});
    // The control points lie 20% and 60% of the way to the enemy, raised by the two lifts. The
    // path ends where the enemy is now; it does not follow an enemy that moves.
    step.commands.AddComponent(
        key, bullet,
        BulletBezier{fire, fire + 0.2F * d + Vector3{0, lift1, 0}, fire + 0.6F * d + Vector3{0, lift2, 0}, enemy, 0,
                     flight > kFlightFloor ? flight : kShortestFlight});
    return bullet;
}

void RunWeaponStep(const WeaponStep& step, const Engine::Slice& slice) {
    const std::span<const Entity> entities = slice.Entities();
    Weapon* weapons = slice.RequiredColumn<Weapon>();
    TargetPosition* targets = slice.RequiredColumn<TargetPosition>();
    const Engine::Position* positions = slice.RequiredColumn<Engine::Position>();
    // These components are optional. An empty span means that the whole slice lacks the component,
    // so the choices below hold for all of its rows.
    const std::span<Hate> hates = slice.Column<Hate>();
    const std::span<RangeWeapon> areas = slice.Column<RangeWeapon>();
    const std::span<RemotelyWeapon> rangedWeapons = slice.Column<RemotelyWeapon>();
    const std::span<Engine::Rotation> rotations = slice.Column<Engine::Rotation>();
    const bool isBullet = slice.Has<Bullet>();
    const bool hasSkill = slice.Has<Skill>();
    const bool aimsTurret = slice.Has<WeaponCombComp>();
    const bool isMelee = slice.Has<MeleeWeapon>();
    const bool isSoldier = slice.Has<SoldierTypeComponent>();

    for (int row = 0; row < slice.Count(); ++row) {
        const int key = slice.FirstIndex() + row;
        const Entity self = entities[static_cast<std::size_t>(row)];
        Weapon& weapon = weapons[row];
        const Vector3 p = positions[row].value;
        Vector3 enemyPosition{};
        Entity enemy{};
        bool inRange = false;

        if (!hates.empty()) {
            enemy = hates[static_cast<std::size_t>(row)].enemy;
            if (enemy.IsNull()) {
                // Drops a started attack and skips the rest of the row, so the target position
                // stays as targeting left it.
                weapon.time = 0;
                continue;
            }
            // An enemy with an agent is a body with a radius that adds to the reach: distance 1.5
            // and radius 0.5 reach 2, so an enemy at 1.9 is in range with 3.61 against 4.
            if (const RvoAgent* agent = step.agents.TryGet(enemy)) {
                const Engine::LocalToWorld* world = step.transforms.TryGet(enemy);
                enemyPosition = world ? world->Position() : Vector3{};
                const float reach = weapon.attackDistance + agent->radius;
                const Vector3 to = enemyPosition - p;
                inRange = glm::dot(to, to) <= reach * reach;
            } else {
                // A fence: the point that targeting chose on it.
                enemyPosition = targets[row].value;
                const Vector3 to = enemyPosition - p;
                inRange = glm::dot(to, to) <= weapon.attackDistance * weapon.attackDistance;
            }
        } else if (isBullet) {
            // A bullet without `Hate` is its own target and counts as in range once it has landed,
            // which starts its weapon clock at the point of impact.
            enemyPosition = p;
            inRange = p.y <= kLandedHeight;
        }

        WeaponSystem::CalculateWeaponTime(inRange, weapon, step.deltaTime);
        // An attack that runs on after the enemy has left the range still advances its clock but
        // does no harm.
        if (inRange && WeaponSystem::IsAttackTrigger(hasSkill, weapon, step.deltaTime)) {
            bool aim = false;
            if (!areas.empty()) {
                QueueAreaAttack(step, key, self, p, enemyPosition, weapon, areas[static_cast<std::size_t>(row)]);
                aim = true;
            } else if (isMelee) {
                // The hit goes straight to the enemy's buffer through the command writer, so many
                // attackers can strike one enemy in the same step.
                step.commands.AppendToBuffer(key, enemy, HitDamage{weapon.damage, 0});
            } else if (!rangedWeapons.empty()) {
                const RemotelyWeapon& ranged = rangedWeapons[static_cast<std::size_t>(row)];
                const Engine::Quaternion rotation =
                    rotations.empty() ? Engine::kNoRotation : rotations[static_cast<std::size_t>(row)].value;
                const Entity bullet =
                    FireBullet(step, key, self, p, rotation, isSoldier, enemyPosition, weapon, ranged);
                // Set even when no bullet could be made, so the turret turns towards the enemy all
                // the same.
                if (aimsTurret) step.commands.SetComponent(key, self, WeaponCombComp{enemyPosition, weapon.attackTime});
                if (ranged.bulletType == BulletType::TurretBullet) {
                    // This kind deals no damage when fired. The bullet instead gets a target and a
                    // weapon of its own, which bring it into this system's query; the branch for
                    // landed bullets above then runs its clock.
                    if (!bullet.IsNull()) {
                        step.commands.AddComponent(key, bullet, TargetPosition{enemyPosition});
                        step.commands.AddComponent(
                            key, bullet,
                            Weapon{weapon.damage, 0, weapon.attackTime, weapon.attackAllTime, weapon.coolingTime, 0});
                    }
                } else {
                    // For the other kinds the damage is queued at the moment of firing, not on
                    // arrival, and even without a template for the bullet.
                    step.commands.AppendToBuffer(key, enemy, HitDamage{weapon.damage, 0});
                }
            }
            if (aim && aimsTurret)
                step.commands.SetComponent(key, self, WeaponCombComp{enemyPosition, weapon.attackTime});
        }
        // Melee and area attackers stand while they strike and walk while idle; a ranged one keeps aiming.
        targets[row].value = weapon.time == 0 || !rangedWeapons.empty() ? enemyPosition : p;
    }
}

} // namespace

// Time 0 means idle. In range, the clock starts at one step and runs through attack and cooling;
// out of range, a started attack runs to its end and a cooldown is dropped to 0.
void WeaponSystem::CalculateWeaponTime(bool canAttack, Weapon& weapon, float deltaTime) {
    const bool attacking = utils::WeaponUtil::IsAttacking(weapon);
    if (canAttack) {
        weapon.time = attacking || utils::WeaponUtil::IsCountDown(weapon) ? weapon.time + deltaTime : deltaTime;
        if (weapon.time > weapon.attackAllTime + weapon.coolingTime) {
            // Carries the excess into the next cycle instead of losing it: with 1 s of attack and
            // 0.5 s of cooling, 1.52 becomes 0.02. Only one cycle is taken off, however long the
            // step was.
            weapon.time = (weapon.time - weapon.attackAllTime) - weapon.coolingTime;
        }
    } else if (attacking) {
        weapon.time += deltaTime;
    } else {
        weapon.time = 0;
    }
}

bool WeaponSystem::IsAttackTrigger(bool hasSkill, const Weapon& weapon, float deltaTime) {
    if (hasSkill) return weapon.time <= deltaTime;
    return weapon.time >= weapon.attackTime && weapon.time - weapon.attackTime <= deltaTime;
}

void WeaponSystem::OnCreate() {
    // `Hate` is not required, so that landed bullets match too. Units excluded here keep their
    // weapon time frozen until they match again.
    armed_ = RegisterQuery(Engine::QueryDescription()
                               .All<Weapon, TargetPosition, Engine::Position>()
                               .None<Death, DoNotAutoAttack, March>());
    rangeWeaponQuery_ = RegisterQuery(Engine::QueryDescription().All<RangeWeaponEntity>());
}

void WeaponSystem::OnUpdate() {
    Engine::World& world = GetWorld();
    const Engine::List<Entity> prefabs = BulletFactory::GetPrefabs();
    Engine::TempArray<Entity> bulletPrefabs = world.AllocateArray<Entity>(prefabs.Count());
    // Copied into a frame array so that the parallel job can look templates up by bullet type
    // without going back to the factory.
    for (int i = 0; i < prefabs.Count(); ++i) bulletPrefabs[i] = prefabs[i];
    // Without exactly one queue of area hits, area attacks have nowhere to go and are dropped.
    const Entity rangeWeaponEntity = rangeWeaponQuery_.Count() == 1 ? rangeWeaponQuery_.GetSingletonEntity() : Entity{};

    const WeaponStep step{DeltaTime(),
                          EndOfFrameCommands(world).AsParallelWriter(),
                          rangeWeaponEntity,
                          bulletPrefabs,
                          world.Lookup<RvoAgent>(),
                          world.Lookup<Engine::LocalToWorld>()};
    // `step` is a local captured by reference, so this relies on the job being finished before
    // `OnUpdate` returns.
    armed_.ParallelForEachSlice([&step](const Engine::Slice& slice) { RunWeaponStep(step, slice); });
}

} // namespace pell::ruk::systems
