#pragma once

#include "engine/base/math.h"
#include "engine/ecs/default_systems.h"
#include "engine/ecs/query.h"

namespace Engine {

// Where an entity is. The transform group turns position, rotation and scale into `LocalToWorld` in the simulation
// group's middle band; a system of the first band therefore reads the matrix of the previous frame.

struct Position {
    Vector3 value{};
};

struct Rotation {
    Quaternion value = kNoRotation;
};

/// Absent means 1 on every axis.
struct Scale {
    Vector3 value{1};
};

struct LocalToWorld {
    Matrix4 value{1};

    Vector3 Position() const { return Vector3(value[3]); }
    Vector3 Forward() const { return glm::normalize(Vector3(value[2])); }
};

class TransformSystemGroup final : public SystemGroup {
public:
    static void Declare(SystemDeclaration& system) { system.InGroup<SimulationSystemGroup>(); }
};

/// Writes `LocalToWorld` of every entity that has it and at least one of the three parts, on the job workers.
class LocalToWorldSystem final : public System {
public:
    static void Declare(SystemDeclaration& system) { system.InGroup<TransformSystemGroup>(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Query query_;
};

} // namespace Engine
