#pragma once

#include "engine/ecs/system.h"

namespace pell::ruk::systems {

namespace group {
class WeaponSystemGroup;
}
class SkillSystem;

/// Applies the queued area attacks whose delay has run out to the living monsters inside their rectangle, circle or
/// sector, knocks up those hit by rectangles and circles, destroys the bullet that made an attack, and takes the
/// applied entries out of the queue. The monsters' ground points are gathered into frame arrays by one parallel job,
/// which the hit job then scans; every change to another entity goes through the end-of-simulation command buffer.
class RangeWeaponSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::WeaponSystemGroup>().InBand(Engine::Band::First).After<SkillSystem>();
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query targets_;
    Engine::Query hitInfos_;
};

} // namespace pell::ruk::systems
