/*
 * Flies bullets along cubic curves, mirrors them into scene visuals and collects energy from
 * producing entities. The flight does not write positions: it turns the curve's step into a
 * velocity and leaves the move to the translate system. The visual mirror works as a small state
 * machine in which having or lacking BulletState tells new, flying and gone bullets apart.
 * Structural changes go through the end-of-frame command buffer, so the queries see them only
 * after playback.
 */
#include "battle/systems/bullet_systems.h"

#include "battle/battle.h"
#include "battle/components/components.h"
#include "battle/skill_effects.h"
#include "battle/systems/command_buffers.h"
#include "engine/ecs/transforms.h"

#include <cmath>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Vector3;

/// time / total held to [0, 1]; a quotient that is no number is 1.
float CurveParameter(float time, float total) {
    // A total of zero puts the bullet at the end of its curve: 0 / 0 is caught by the NaN test,
    // and a positive time over 0 is infinity, which clamps to 1. The NaN test has to come first,
    // since clamp would hand a NaN back. An ordinary case is 0.5 / 2 = 0.25.
    const float t = time / total;
    return std::isnan(t) ? 1 : std::clamp(t, 0.0F, 1.0F);
}

/// Facing along the velocity, or none when it is zero or straight up or down.
Engine::Quaternion Facing(Vector3 velocity) {
    if (glm::cross(velocity, Engine::kUp) == Vector3{}) return Engine::kNoRotation;
    return Engine::LookRotation(velocity, Engine::kUp);
}

} // namespace

Vector3 BulletRoutingSystem::Bezier(Vector3 s, Vector3 c1, Vector3 c2, Vector3 e, float t) {
    // The four weights sum to 1, so t = 0 gives s and t = 1 gives e exactly. At t = 0.5 they are
    // 1/8, 3/8, 3/8 and 1/8.
    const float u = 1 - t;
    return u * u * u * s + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * e;
}

void BulletRoutingSystem::OnCreate() {
    bullets_ = RegisterQuery(
        Engine::QueryDescription().All<Bullet, BulletBezier, Velocity, Engine::Position, Engine::Rotation>());
}

void BulletRoutingSystem::OnUpdate() {
    const float dt = DeltaTime();
    const Engine::CommandBuffer::ParallelWriter commands = EndOfFrameCommands(GetWorld()).AsParallelWriter();
    bullets_.ParallelForEachSlice([dt, commands](const Engine::Slice& slice) {
        const std::span<const Entity> entities = slice.Entities();
        BulletBezier* curves = slice.RequiredColumn<BulletBezier>();
        Velocity* velocities = slice.RequiredColumn<Velocity>();
        Engine::Rotation* rotations = slice.RequiredColumn<Engine::Rotation>();
        // Components are the same for a whole slice, so one test here serves all its rows.
        const bool turret = slice.Has<RangeWeapon>();
        for (int row = 0; row < slice.Count(); ++row) {
            BulletBezier& curve = curves[row];
            const float t0 = CurveParameter(curve.time, curve.totalTime);
            // The velocity comes from two curve points and not from the derivative, so multiplying
            // it by the same dt gives exactly the curve's step and no drift from the tangent. Past
            // the total time both parameters are 1, which leaves a velocity of zero.
            const float t1 = CurveParameter(curve.time + dt, curve.totalTime);
            const Vector3 p0 = Bezier(curve.startPos, curve.c1, curve.c2, curve.endPos, t0);
            const Vector3 p1 = Bezier(curve.startPos, curve.c1, curve.c2, curve.endPos, t1);
            // A frame of no time has no velocity: the division would give no number.
            velocities[row].value = dt > 0 ? (p1 - p0) / dt : Vector3{};
            curve.time += dt;
            rotations[row].value = Facing(velocities[row].value);
            // The height tested is the curve's at the end of this step, not the Position
            // component, which has not moved yet.
            if (p1.y <= 0 && !turret) {
                // FirstIndex plus row gives each bullet its own sort key within the query,
                // whichever thread records it.
                commands.DestroyEntity(slice.FirstIndex() + row, entities[static_cast<std::size_t>(row)]);
            }
        }
    });
}

void BulletSyncSystem::OnCreate() {
    fresh_ =
        RegisterQuery(Engine::QueryDescription().All<Bullet, Engine::Position, Engine::Rotation>().None<BulletState>());
    flying_ = RegisterQuery(Engine::QueryDescription().All<Bullet, BulletState, Engine::Position, Engine::Rotation>());
    gone_ = RegisterQuery(Engine::QueryDescription().All<BulletState>().None<Bullet>());
}

void BulletSyncSystem::OnUpdate() {
    IBulletVisuals* visuals = IBulletVisuals::Instance();
    // Without visuals no bullet receives a BulletState, so those still alive count as fresh once
    // visuals exist.
    if (!visuals) return;
    Engine::CommandBuffer& commands = EndOfFrameCommands(GetWorld());
    const Engine::CommandBuffer::ParallelWriter writer = commands.AsParallelWriter();
    fresh_.ParallelForEach([visuals, writer](Entity entity, int key, const Bullet& bullet,
                                             const Engine::Position& position, const Engine::Rotation& rotation) {
        const int id = visuals->AddBullteParticle(bullet.bulletType, position.value, rotation.value);
        // The id is needed to move and remove the visual later. Once played back, the component
        // also takes the bullet out of fresh_, so it is not given a second visual.
        writer.AddComponent(key, entity, BulletState{id});
    });
    flying_.ParallelForEach(
        [visuals](const BulletState& state, const Engine::Position& position, const Engine::Rotation& rotation) {
            visuals->SyncBullteParticle(state.id, position.value, rotation.value);
        });
    gone_.ParallelForEach([visuals, writer](Entity entity, int key, const BulletState& state) {
        visuals->DistroyParticle(state.id);
        // Dropping the state takes the entity out of gone_, so its visual is not removed again in
        // the next frame.
        writer.RemoveComponent<BulletState>(key, entity);
    });
}

void EnergySystem::OnCreate() {
    energy_ = RegisterQuery(Engine::QueryDescription().All<CombEnergy>());
}

void EnergySystem::OnUpdate() {
    const float dt = DeltaTime();
    // One slot per producer lets the parallel job write without sharing a counter; the sum is
    // taken afterwards on the calling thread.
    const Engine::TempArray<int> produced = GetWorld().AllocateArray<int>(energy_.Count());
    energy_.ParallelForEach([dt, produced](int index, CombEnergy& energy) {
        energy.time += dt;
        int yield = 0;
        if (energy.time >= energy.coolingTime) {
            yield = energy.spawnCount;
            // Subtracting keeps the remainder, so the rate does not depend on frame length: with a
            // cooling time of 5, a clock at 5.2 yields and goes on from 0.2. At most one yield
            // falls in a frame; a clock at 12 drops to 7 and yields again in the next.
            energy.time -= energy.coolingTime;
        }
        produced.Data()[index] = yield;
    });
    int total = 0;
    for (const int yield : produced) total += yield;
    const Engine::Ref<Battle>& battle = Battle::Instance();
    // The clocks have already advanced by now, so a yield that finds no battle is not kept for
    // later.
    if (total > 0 && battle) battle->ChangeEnergy(total);
}

} // namespace pell::ruk::systems
