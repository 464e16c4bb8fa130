#pragma once

#include "engine/base/math.h"
#include "engine/ecs/system.h"

// The bullets' flight, and the bullet and energy systems that the world never creates.

namespace pell::ruk::systems {

namespace group {
class RoutingSystemGroup;
class WeaponSystemGroup;
class UpdateStateSystemGroup;
} // namespace group
class WeaponSystem;

/// Flies every bullet along its cubic Bezier curve: it sets the frame's velocity, which the translate system applies,
/// and the facing, and destroys a bullet that lands unless it is a turret bullet, which ends as an area attack. A frame
/// of no time moves nothing. One parallel job.
class BulletRoutingSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) { system.InGroup<group::RoutingSystemGroup>(); }

    /// The point at `t` of the curve from `s` to `e` with the control points `c1` and `c2`.
    static Engine::Vector3 Bezier(Engine::Vector3 s, Engine::Vector3 c1, Engine::Vector3 c2, Engine::Vector3 e,
                                  float t);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query bullets_;
};

/// Mirrors bullets into the scene's bullet visuals: new bullets get a visual, flying ones move theirs, and the visual
/// of a bullet that is gone is taken away. Never created.
class BulletSyncSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::RoutingSystemGroup>().Before<BulletRoutingSystem>().NeverCreated();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query fresh_;
    Engine::Query flying_;
    Engine::Query gone_;
};

/// Does nothing. Never created.
class BulletWeaponSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::WeaponSystemGroup>().After<WeaponSystem>().NeverCreated();
    }
};

/// Energy from the entities that produce it, on their own clocks. Never created: the spawning system produces the
/// energy of a running battle.
class EnergySystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::UpdateStateSystemGroup>().NeverCreated();
    }

    /// The entities that produce energy.
    int GetEnergyCount() const { return energy_.Count(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query energy_;
};

} // namespace pell::ruk::systems
