#pragma once

#include "battle/battle_types.h"
#include "engine/base/list.h"
#include "engine/base/math.h"

#include <string_view>

// What the battle model asks of its presentation: the monster warnings, the comb sounds, the background music, the
// battle camera's mover and the hit-point bar's widgets. Their scene components implement these interfaces and are
// set in the battle scene; the model finds them through the fields that refer to those components, and does without
// what is not there. Main thread only.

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

/// The background music: entry 0 of its clips plays outside battles, entry 1 in a battle.
class IBackgroundMusic {
public:
    virtual ~IBackgroundMusic() = default;
    virtual int ClipCount() const = 0;
    virtual void PlayClip(int index) = 0;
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

/// The slider and fill image of a hit-point bar.
class IHpWidgets {
public:
    virtual ~IHpWidgets() = default;

    /// From 0 to 1.
    virtual void SetSliderValue(float value) = 0;
    virtual float SliderValue() const = 0;
    virtual void SetFillColor(Engine::Color color) = 0;
};

} // namespace pell::ruk

namespace pell::ruk {

/// A renderer whose material a comb tints through a property block of its own.
class ITintTarget {
public:
    virtual ~ITintTarget() = default;
    virtual void SetColor(std::string_view property, Engine::Color color) = 0;
};

} // namespace pell::ruk
