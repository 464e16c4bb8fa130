/*
 * Moves units along the routes of their base in two stages. The input system reacts to a changed
 * route by putting units at index 0, and the march system turns the index into a target position
 * and advances it. Both go base by base, narrowing a query with the shared BaseInfoId and
 * resetting the filter afterwards. Units themselves are not moved here; only their targets are.
 */
#include "battle/systems/march_systems.h"

#include "battle/components/components.h"
#include "battle/march_util.h"
#include "battle/systems/command_buffers.h"
#include "engine/ecs/transforms.h"

namespace pell::ruk::systems {

using namespace components;
using utils::MarchUtil;

void MarchInputSystem::OnCreate() {
    restingQuery_ = RegisterQuery(Engine::QueryDescription().All<BaseInfoId, Hate>().None<March>());
    marchingQuery_ = RegisterQuery(Engine::QueryDescription().All<BaseInfoId, Hate, March>());
}

void MarchInputSystem::OnUpdate() {
    GetWorld().GetSharedValues(baseIds_);
    const Engine::CommandBuffer::ParallelWriter commands = EndOfFrameCommands(GetWorld()).AsParallelWriter();
    for (const BaseInfoId baseId : baseIds_) {
        const std::shared_ptr<MarchUtil::WayPointInfo> route = MarchUtil::GetWayPointInfo(baseId.value);
        // A missing, unchanged or empty route leaves the units of the base as they are, including
        // any march under way.
        if (!route || !route->Dirty() || !route->wayPoints || route->wayPoints.Count() == 0) continue;
        restingQuery_.SetFilter(baseId);
        restingQuery_.ParallelForEach([commands](Engine::Entity entity, int index, Hate& hate) {
            // The component arrives at playback, but the enemy is dropped at once. The two queries
            // are disjoint, so a unit is started by one of them and not both.
            commands.AddComponent(index, entity, March{0});
            hate.enemy = Engine::Entity::Null();
        });
        restingQuery_.ResetFilter();
        marchingQuery_.SetFilter(baseId);
        marchingQuery_.ParallelForEach([](Hate& hate, March& march) {
            // A unit already marching has its index rewritten in place, which needs no structural
            // change and sends it to the new route's first point.
            march.index = 0;
            hate.enemy = Engine::Entity::Null();
        });
        marchingQuery_.ResetFilter();
    }
}

void MarchSystem::OnCreate() {
    query_ =
        RegisterQuery(Engine::QueryDescription()
                          .All<BaseInfoId, March, TargetPosition, Engine::Position, ArrayCenterOffset, PrefVelocity>()
                          .None<Death>());
}

void MarchSystem::OnUpdate() {
    Engine::World& world = GetWorld();
    world.GetSharedValues(baseIds_);
    const Engine::CommandBuffer::ParallelWriter commands = EndOfFrameCommands(world).AsParallelWriter();
    const float dt = DeltaTime();
    for (const BaseInfoId baseId : baseIds_) {
        query_.SetFilter(baseId);
        const Engine::List<Engine::Vector3> route = MarchUtil::GetWayPoints(baseId.value);
        // A base without a route gets an empty array, so the range check below ends the march of
        // each of its units.
        const Engine::TempArray<Engine::Vector3> wayPoints =
            world.AllocateArray<Engine::Vector3>(route ? route.Count() : 0);
        for (int i = 0; i < wayPoints.Length(); ++i) wayPoints[i] = route[i];
        query_.ParallelForEach([commands, wayPoints, dt](Engine::Entity entity, int index, March& march,
                                                         TargetPosition& target, const Engine::Position& position,
                                                         const ArrayCenterOffset& offset, const PrefVelocity& speed) {
            // An index past the end belongs to a march whose end is still to be played back.
            if (march.index < 0 || march.index >= wayPoints.Length()) {
                commands.RemoveComponent<March>(index, entity);
                return;
            }
            // The offset shifts every way point by the same amount for a unit, so a formation
            // keeps its shape along the route.
            target.value = wayPoints[march.index] + offset.value;
            const Engine::Vector3 direction = Engine::NormalizeOrZero(target.value - position.value);
            const Engine::Vector3 next = position.value + direction * speed.maxSpeed * dt;
            // The dot product turns negative when the step would overshoot. With the target at 10,
            // speed 5 and dt 0.1, a unit at 9 would reach 9.5 and keeps its index; one at 9.8
            // would reach 10.3, leaving -0.3, and advances.
            if (glm::dot(direction, target.value - next) < 0) {
                // The target written above stays for this frame; the next way point is taken up in
                // the next update.
                ++march.index;
                if (march.index >= wayPoints.Length()) commands.RemoveComponent<March>(index, entity);
            }
        });
        query_.ResetFilter();
    }
}

} // namespace pell::ruk::systems
