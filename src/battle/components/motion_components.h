#pragma once

#include "engine/base/math.h"
#include "engine/ecs/component.h"

// Where units go and how they move: targets, velocities, avoidance parameters, formations and routes, and the
// polygons that block the way.

namespace pell::ruk::components {

/// The knock-up velocity of a unit struck by an area attack, in world units per second.
struct InAir {
    Engine::Vector3 velocity{};
};

/// The point the unit walks to or strikes.
struct TargetPosition {
    Engine::Vector3 value{};
};

/// This frame's velocity, which lasts one frame, and the one applied last.
struct Velocity {
    Engine::Vector3 value{};
    Engine::Vector3 prevValue{};
};

/// The preferred velocity and the top speed, in world units per second.
struct PrefVelocity {
    Engine::Vector3 value{};
    float maxSpeed = 0;
};

/// The collision-avoidance parameters: neighbours considered, their search radius, the disc radius, and the seconds
/// looked ahead for agents and for obstacles.
struct RvoAgent {
    int maxNeighbors = 0;
    float neighborDist = 0;
    float radius = 0;
    float timeHorizon = 0;
    float timeHorizonObst = 0;
};

/// The soldier's offset from its army centre, kept in formation while it marches.
struct ArrayCenterOffset {
    Engine::Vector3 value{};
};

/// The army centre that a player soldier was spawned for.
struct SpawnPosition {
    Engine::Vector3 value{};
};

/// The index of the way point a marching unit heads for; present only while it marches.
struct March {
    int index = 0;
};

/// One corner of a closed polygon: (x, y) the unit direction from this corner to the next, (z, w) the corner on the
/// ground plane (world x, world z).
struct Obstacle {
    static constexpr Engine::ComponentKind kKind = Engine::ComponentKind::Buffer;
    Engine::Vector4 value{};
};

/// A spawn cell of the small grid.
struct SpawnPoint {
    Engine::Vector2Int value{};
};

} // namespace pell::ruk::components
