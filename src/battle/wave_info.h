#pragma once

#include "battle/battle_types.h"
#include "engine/base/list.h"
#include "engine/base/type.h"

#include <memory>

// The records of a level's waves: the table authored with the level, and each monster base's share of it, which the
// battle fills in as it runs. Main thread only; the battle systems read them between frames.

namespace pell::ruk {

/// How often a monster kind is drawn for a generated wave.
struct MonsterWeightInfo {
    static void Describe(Engine::Description<MonsterWeightInfo> info);

    SoldierType soldierType = SoldierType::kNone;
    int weight = 10;
};

/// One wave of the level.
struct LevelWaveInfo {
    static void Describe(Engine::Description<LevelWaveInfo> info);

    /// Seconds; added to each monster base's delay in generated waves, and reported when the wave begins.
    float waveDelayTime = 0;
    /// Seconds; the bound of each base's random extra delay in generated waves.
    float maxSpawnTime = 0;
    /// The monsters of a generated wave, over all monster bases.
    int soldierCount = 0;
    /// Seconds of wave time after which the last monsters may become enraged.
    float maxWaveTime = 180;
    Engine::List<std::shared_ptr<MonsterWeightInfo>> monsterWeights =
        Engine::List<std::shared_ptr<MonsterWeightInfo>>::New();
};

/// A comb that the player may place in this level.
struct UnlockedCombInfo {
    static void Describe(Engine::Description<UnlockedCombInfo> info);

    CombType combType = CombType::kNone;
    /// The operation cool-down in seconds; a negative value leaves that of the comb's settings.
    float combOpCd = -1;
};

struct SoldierWaveInfo {
    static void Describe(Engine::Description<SoldierWaveInfo> info);

    SoldierType soldierType = SoldierType::kNone;
    int count = 0;
};

/// One monster base's part of one level wave.
struct WaveInfo {
    static void Describe(Engine::Description<WaveInfo> info);

    Engine::List<std::shared_ptr<SoldierWaveInfo>> soldierWaveInfos =
        Engine::List<std::shared_ptr<SoldierWaveInfo>>::New();
    /// Seconds after the wave begins at which this base sends its monsters.
    float delayTime = 0;
    /// This base's wave clock in seconds; reset when the wave begins.
    float time = 0;
    /// Set once the base has begun to send this wave.
    bool spawnFinished = false;
};

} // namespace pell::ruk
