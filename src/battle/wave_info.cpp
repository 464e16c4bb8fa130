/*
 * Lists the fields of the wave records for the engine's type description, one `Describe` per
 * record, pairing a name string with a member pointer. The strings stand apart from the members,
 * so renaming a member leaves its described name as it was.
 */
#include "battle/wave_info.h"

namespace pell::ruk {

void MonsterWeightInfo::Describe(Engine::Description<MonsterWeightInfo> info) {
    info.Field("soldierType", &MonsterWeightInfo::soldierType).Field("weight", &MonsterWeightInfo::weight);
}

void LevelWaveInfo::Describe(Engine::Description<LevelWaveInfo> info) {
    info.Field("waveDelayTime", &LevelWaveInfo::waveDelayTime)
        .Field("maxSpawnTime", &LevelWaveInfo::maxSpawnTime)
        .Field("soldierCount", &LevelWaveInfo::soldierCount)
        .Field("maxWaveTime", &LevelWaveInfo::maxWaveTime)
        .Field("monsterWeights", &LevelWaveInfo::monsterWeights);
}

void UnlockedCombInfo::Describe(Engine::Description<UnlockedCombInfo> info) {
    info.Field("combType", &UnlockedCombInfo::combType).Field("combOpCd", &UnlockedCombInfo::combOpCd);
}

void SoldierWaveInfo::Describe(Engine::Description<SoldierWaveInfo> info) {
    info.Field("soldierType", &SoldierWaveInfo::soldierType).Field("count", &SoldierWaveInfo::count);
}

// The running values `time` and `spawnFinished` are described beside the wave's composition and
// delay.
void WaveInfo::Describe(Engine::Description<WaveInfo> info) {
    info.Field("soldierWaveInfos", &WaveInfo::soldierWaveInfos)
        .Field("delayTime", &WaveInfo::delayTime)
        .Field("time", &WaveInfo::time)
        .Field("spawnFinished", &WaveInfo::spawnFinished);
}

} // namespace pell::ruk
