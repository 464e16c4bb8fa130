#pragma once

#include "engine/base/math.h"
#include "engine/ecs/component.h"

// What only the buildings of the player base carry.

namespace pell::ruk::components {

/// The comb's small-grid cell. The battle runs once there are as many of these entities as placed combs.
struct CombComp {
    Engine::Vector2Int position{};
};

/// A pending turret aim, handed to the comb object: the point and the seconds of the turn.
struct WeaponCombComp {
    Engine::Vector3 lookAt{};
    float duration = 0;
};

/// The energy production of a comb. Only a system that is never created reads it.
struct CombEnergy {
    int spawnCount = 0;
    float coolingTime = 0;
    float time = 0;
};

/// Losing the last one ends the battle.
struct CrystalTower {};

struct Fence {};

} // namespace pell::ruk::components
