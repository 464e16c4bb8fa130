#pragma once

#include "engine/ecs/system.h"

namespace pell::ruk::systems {

namespace group {
class WeaponSystemGroup;
}
class WeaponSystem;

/// Enrages the last few monsters of a wave that has run too long, and those left after the last wave: in every frame
/// in which that holds, it tells the scripts and speeds up the weapons and raises the top speed of every monster that
/// can be enraged, so the change compounds. Reads the controller on the main thread; scales in one parallel job.
class ViolentMonsterSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) {
        system.InGroup<group::WeaponSystemGroup>().InBand(Engine::Band::First).Before<WeaponSystem>();
    }

    /// At most this many living monsters are enraged; from the global settings when they load.
    int violentMonsterCountThreshold = 5;
    /// The factor on the weapon times; the top speed grows by 2 - factor.
    float violentFactor = 0.999F;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Query monsterQuery_;
    Engine::Query violentQuery_;
};

} // namespace pell::ruk::systems
