#pragma once

#include "battle/battle_types.h"
#include "engine/base/list.h"
#include "engine/base/math.h"

// The records that the battle hands to scripts, and that scripts may make: events, results and their armies. Plain
// values for the main thread.

namespace pell::ruk {

/// The codes of `UIEventInfo::eventType`.
struct UIEventType {
    static constexpr int kNone = 0;
    /// The energy changed; the values are 0.
    static constexpr int kEnergyChange = 1;
    /// A level wave began: `floatValue` is its `waveDelayTime`, `intValue` its index.
    static constexpr int kWaveChange = 2;
    /// The last monsters are enraged; raised in every frame that they are.
    static constexpr int kMonsterViolent = 3;
};

/// A battle event handed to scripts. Scripts may make them too.
struct UIEventInfo {
    int eventType = UIEventType::kNone;
    float floatValue = 0;
    int intValue = 0;
};

/// The outcome of a battle, handed to the game-over callback.
struct BattleResultInfo {
    int levelId = 0;
    /// A `TeamType` value: 0 when the player won, 1 when the monsters did.
    int winTeam = 0;
    /// Always 1; the elapsed time is the controller's battle time.
    float battleTime = 0;
};

/// An army as the scripts keep it. No battle code reads it.
class SoldierArrayInfo {
public:
    /// The stored flag while no wave has started, false afterwards. Needs a running battle.
    bool foundAttack() const;
    void SetFoundAttack(bool value) { foundAttack_ = value; }
    bool sufferAttack() const;
    void SetSufferAttack(bool value) { sufferAttack_ = value; }

    int soldierArrayId = 0;
    SoldierType soldierType = SoldierType::kNone;
    int count = 0;
    Engine::Vector3 center{};
    Engine::List<Engine::Vector3> wayPoints;
    bool positionDirty = false;
    int team = 0;
    int soldierArrayTargetId = 0;
    float hateDistance = 0;
    Engine::List<int> sufferAttackIds;

private:
    bool foundAttack_ = false;
    bool sufferAttack_ = false;
};

} // namespace pell::ruk
