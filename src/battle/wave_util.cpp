/*
 * Moves the wave state from spawning to attacking as monsters are reported, and asks the running
 * battle for its wave index and bases.
 */
#include "battle/wave_util.h"

#include "battle/battle.h"

namespace pell::ruk::utils {

void WaveUtil::Clean() {
    waveState = WaveState::Invalid;
    waveSpawnCount = 0;
}

void WaveUtil::WaveSpawnStart() {
    waveState = WaveState::Spawn;
    // Zeroed here, so the wave's count has to be set after this call.
    waveSpawnCount = 0;
}

void WaveUtil::TrySpawnFinish(int spawnCount) {
    if (waveState != WaveState::Spawn) return;
    // With 5 left, reports of 3 and then 2 reach 0 and start the attack.
    waveSpawnCount -= spawnCount;
    if (waveSpawnCount == 0) waveState = WaveState::Attacking;
}

int WaveUtil::WaveIndex() {
    return Battle::RequiredInstance().WaveIndex();
}

bool WaveUtil::IsAllWaveFinished() {
    if (waveState != WaveState::Done) return false;
    const Engine::Ref<LevelInfo> level = Battle::RequiredInstance().LevelInfo();
    if (!level) Engine::ThrowNullReference();
    for (const Engine::Ref<BaseInfo>& base : level->baseInfos) {
        const auto monsterBase = base.As<MonsterBaseInfo>();
        if (monsterBase && !monsterBase->Finished()) return false;
    }
    return true;
}

} // namespace pell::ruk::utils
