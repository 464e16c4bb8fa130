#pragma once

#include "battle/battle_types.h"
#include "engine/ecs/component.h"

#include <cstdint>

// Who a battle entity belongs to: its side, its army and its home base, its kind and its animation state. The battle
// systems read and write these on the job workers; one thread writes one entity's components at a time.

namespace pell::ruk::components {

/// The `TeamType` value of a soldier: 0 the player, 1 the monsters. Combs and fences carry none.
struct Team {
    static constexpr Engine::ComponentKind kKind = Engine::ComponentKind::Shared;
    int value = 0;
    bool operator==(const Team&) const = default;
};

/// A player soldier.
struct Player {};

/// A monster soldier.
struct Monster {};

/// The army id: a player army is its area id 1 to 6, a monster army the id of the area it attacks plus 10, and 0
/// holds the player-side entities of no area.
struct SoldierArray {
    static constexpr Engine::ComponentKind kKind = Engine::ComponentKind::Shared;
    int value = 0;
    bool operator==(const SoldierArray&) const = default;
};

/// The home-base id of a soldier: the key of its way points in `MarchUtil`.
struct BaseInfoId {
    static constexpr Engine::ComponentKind kKind = Engine::ComponentKind::Shared;
    int value = 0;
    bool operator==(const BaseInfoId&) const = default;
};

/// The soldier kind of a template, read back by the soldier recipe.
struct SoldierTypeComponent {
    SoldierType value = SoldierType::kNone;
};

/// The animation state of a unit, which is also the index of its clip.
enum class GameUnitStateType : std::int32_t {
    kIdel = 0,
    kWalk = 1,
    kRun = 1,
    kAttack = 2,
    kDeath = 3,
    kVictory = 4,
    kAttack1 = 5,
    kAttack2 = 6,
};

struct GameUnitState {
    GameUnitStateType value = GameUnitStateType::kIdel;
};

/// Keeps an entity out of targeting, avoidance and attacks.
struct DoNotAutoAttack {};

/// A monster that the enraged-monster rule may change. `time` is never written.
struct Violent {
    float time = 0;
};

/// The two candidate areas of a roaming monster.
struct RandomArea {
    int areaId1 = 0;
    int areaId2 = 0;
};

/// The wave a monster belongs to. It outlives the monster, so that the wave bookkeeping sees which monsters went.
struct WaveStateComp {
    static constexpr Engine::ComponentKind kKind = Engine::ComponentKind::State;
    int waveIndex = 0;
};

} // namespace pell::ruk::components
