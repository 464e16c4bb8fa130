/*
 * Gathers the living monsters' ground points into two parallel arrays, then walks the queues of
 * pending attacks and tests the points against the shape of each attack that is due. OnCreate
 * registers the two queries that OnUpdate runs, and OnUpdate packs what the helpers share into one
 * HitStep. Apply picks the shape test by weapon type. Damage, knock-up and bullet removal are
 * recorded as commands, while the queues themselves are edited in place.
 */
#include "battle/systems/range_weapon_system.h"

#include "battle/components/components.h"
#include "battle/in_air_util.h"
#include "battle/systems/command_buffers.h"
#include "engine/ecs/transforms.h"

#include <limits>
#include <numbers>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Vector2;
using utils::InAirUtil;
using utils::MathUtil;

// The two spans run in step: `points[j]` is the ground point (x, z) of `entities[j]`.
struct Targets {
    std::span<const Entity> entities;
    std::span<const Vector2> points;
};

struct HitStep {
    float deltaTime;
    Engine::CommandBuffer::ParallelWriter commands;
    Targets targets;
    Engine::ComponentLookup<Bullet> bullets;
};

// Damage is appended to a buffer on the target, so several attacks landing in one frame each add
// their own entry.
void Hit(const HitStep& step, int key, Entity target, int damage) {
    step.commands.AppendToBuffer(key, target, HitDamage{damage, 0});
}

// The attack position is the middle of the near edge. With position (0, 0), direction (0, 1),
// width 2 and length 5, the corners are (1, 0), (1, 5), (-1, 5) and (-1, 0). The width is laid
// along a normalised side vector, but the length scales with the ground part of `direction`, so a
// tilted direction gives a shorter rectangle.
void ApplyRectangle(const HitStep& step, int key, const RangeWeaponHitInfo& hit) {
    const Vector2 axis{hit.direction.x, hit.direction.z};
    const Vector2 side{hit.direction.z, -hit.direction.x};
    const float sideSq = glm::dot(side, side);
    // A direction without a ground part has no side to normalise; the zero normal avoids a
    // division by zero.
    const Vector2 normal = sideSq > std::numeric_limits<float>::min() ? side / std::sqrt(sideSq) : Vector2{};
    const Vector2 half = normal * hit.widthOrRadius * 0.5F;
    const Vector2 length = axis * hit.lengthOrAngle;
    const Vector2 c{hit.position.x, hit.position.z};
    const Vector2 a = c + half;
    const Vector2 b = c + length + half;
    const Vector2 d = c + length - half;
    const Vector2 e = c - half;
    for (std::size_t j = 0; j < step.targets.points.size(); ++j) {
        const Vector2 point = step.targets.points[j];
        if (!MathUtil::IsPointInRectangle(point, a, b, d, e)) continue;
        Hit(step, key, step.targets.entities[j], hit.damage);
        step.commands.AddComponent(
            key, step.targets.entities[j],
            InAir{InAirUtil::GetRandomVelocityRectangle(point, c, hit.widthOrRadius, axis, normal)});
    }
}

void ApplyCircle(const HitStep& step, int key, const RangeWeaponHitInfo& hit) {
    const Vector2 c{hit.position.x, hit.position.z};
    for (std::size_t j = 0; j < step.targets.points.size(); ++j) {
        const Vector2 point = step.targets.points[j];
        if (!MathUtil::IsPointInCircle(point, c, hit.widthOrRadius)) continue;
        Hit(step, key, step.targets.entities[j], hit.damage);
        step.commands.AddComponent(key, step.targets.entities[j],
                                   InAir{InAirUtil::GetRandomVelocityCircle(point, c, hit.widthOrRadius)});
    }
}

// `lengthOrAngle` is the full opening in degrees, and dividing by 360 yields half of it in
// radians: 90 becomes pi / 4. The edges are the direction turned by plus and minus that half, so
// (1, 0) gives about (0.71, 0.71) and (0.71, -0.71). A sector only deals damage and adds no InAir.
void ApplySector(const HitStep& step, int key, const RangeWeaponHitInfo& hit) {
    const float half = hit.lengthOrAngle * std::numbers::pi_v<float> / 360;
    const float cos = std::cos(half);
    const float sin = std::sin(half);
    const float dx = hit.direction.x;
    const float dz = hit.direction.z;
    const Vector2 edge1{cos * dx - sin * dz, sin * dx + cos * dz};
    const Vector2 edge2{cos * dx + sin * dz, cos * dz - sin * dx};
    const Vector2 c{hit.position.x, hit.position.z};
    for (std::size_t j = 0; j < step.targets.points.size(); ++j) {
        if (MathUtil::IsPointInSectorClockwise(step.targets.points[j], c, edge1, edge2, hit.widthOrRadius)) {
            Hit(step, key, step.targets.entities[j], hit.damage);
        }
    }
}

void Apply(const HitStep& step, int key, const RangeWeaponHitInfo& hit) {
    switch (hit.weaponType) {
    case RangeWeaponType::Rectangle:
        ApplyRectangle(step, key, hit);
        break;
    case RangeWeaponType::Circle:
        ApplyCircle(step, key, hit);
        break;
    case RangeWeaponType::Sector:
        ApplySector(step, key, hit);
        break;
    // An unhandled type hits nothing, yet its bullet is still destroyed below.
    default:
        break;
    }
    // A turret bullet ends with its attack.
    if (step.bullets.Has(hit.attacker)) step.commands.DestroyEntity(key, hit.attacker);
}

} // namespace

void RangeWeaponSystem::OnCreate() {
    targets_ = RegisterQuery(Engine::QueryDescription().All<HitReceiver, Engine::Position, Team>().None<Death>());
    targets_.SetFilter(Team{static_cast<int>(TeamType::kMonster)});
    hitInfos_ = RegisterQuery(Engine::QueryDescription().All<RangeWeaponHitInfo>());
}

void RangeWeaponSystem::OnUpdate() {
    Engine::World& world = GetWorld();
    const int count = targets_.Count();
    const Engine::TempArray<Entity> entities = world.AllocateArray<Entity>(count);
    const Engine::TempArray<Vector2> points = world.AllocateArray<Vector2>(count);
    targets_.ParallelForEach([entities, points](Entity entity, int index, const Engine::Position& position) {
        entities.Data()[index] = entity;
        points.Data()[index] = {position.value.x, position.value.z};
    });

    const HitStep step{DeltaTime(), EndOfFrameCommands(world).AsParallelWriter(),
                       Targets{entities.AsSpan(), points.AsSpan()}, world.Lookup<Bullet>()};
    hitInfos_.ParallelForEach([&step](int key, Engine::Buffer<RangeWeaponHitInfo> queue) {
        // The entries that wait keep their order; the applied ones leave the queue.
        int kept = 0;
        for (int i = 0; i < queue.Length(); ++i) {
            RangeWeaponHitInfo hit = queue[i];
            // With a delay of 0.5 and steps of 0.2, the entry waits at 0.2 and 0.4 and is applied
            // in the third update; a delay of 0 is applied at once.
            if (hit.time + step.deltaTime < hit.delay) {
                hit.time += step.deltaTime;
                // `kept` never passes `i`, so compacting in place cannot overwrite an entry that
                // is still to be read.
                queue[kept++] = hit;
            } else {
                Apply(step, key, hit);
            }
        }
        queue.Resize(kept);
    });
}

} // namespace pell::ruk::systems
