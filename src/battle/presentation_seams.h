#pragma once

#include "battle/battle_types.h"
#include "engine/base/list.h"
#include "engine/base/math.h"

// What the battle model asks of its presentation: the monster warnings, the comb sounds and the battle camera's mover.
// Their scene components implement these interfaces and are set in the battle scene; the model finds them through the
// fields that refer to those components, and does without what is not there. Main thread only.

namespace pell::ruk {

class Comb;

/// Shows which monsters a monster base is about to send.
class IMonsterWarnings {
public:
    virtual ~IMonsterWarnings() = default;
    virtual void MonsterWarnning(const Engine::List<SoldierType>& soldierTypes, int count,
                                 Engine::Vector2Int areaPosition) = 0;
};

/// Plays the sounds of combs.
class ICombSounds {
public:
    virtual ~ICombSounds() = default;
    virtual void PlaySoundEffect(Comb& comb) = 0;
    virtual void OnCombDestroy(Comb& comb) = 0;
};

/// Moves the battle camera for the battle operations.
class ICameraMover {
public:
    virtual ~ICameraMover() = default;

    /// Turns the camera about the origin, animated when asked.
    virtual void Rotate(Engine::Vector3 axis, float angle, bool animated) = 0;

    /// Within its height and ground limits.
    virtual void Translate(Engine::Vector3 velocity) = 0;
};

} // namespace pell::ruk
