/*
 * Fills the monster bases' wave lists from the level's wave table. `WaveInfoRandom` first returns
 * for a level with nothing to draw, then has `CheckWaves` refuse bad data before a random number
 * is taken or a base is touched. After that it draws the extra delays, gives each monster base an
 * empty list, and has `DrawWave` build one `WaveInfo` per wave and base. The order of the draws
 * decides what a fixed seed yields, so moving a loop changes the waves of such a level.
 */
#include "battle/random_waves.h"

#include "battle/model_access.h"
#include "battle/random_factory.h"
#include "battle/weight_util.h"

#include <map>
#include <vector>

namespace pell::ruk {
namespace {

std::vector<Engine::Ref<MonsterBaseInfo>> MonsterBases(const LevelInfo& level) {
    std::vector<Engine::Ref<MonsterBaseInfo>> bases;
    for (const Engine::Ref<BaseInfo>& base : level.baseInfos) {
        if (Engine::Ref<MonsterBaseInfo> monster = base.As<MonsterBaseInfo>()) bases.push_back(monster);
    }
    return bases;
}

// The later loops rely on these checks. With more monster bases than shares, an index into the
// delays or the split would run past the end; for a negative count `Divide2List` appends nothing,
// and the split would be empty. A wave of 0 soldiers may lack weights, since its shares are 0 and
// no kind is drawn.
void CheckWaves(const LevelInfo& level, int monsterBases, int shares) {
    if (monsterBases > shares) {
        throw Engine::ArgumentError("The level has {} monster bases, and {} other bases to share its waves.",
                                    monsterBases, shares);
    }
    for (int j = 0; j < level.levelWaveInfos.Count(); ++j) {
        const LevelWaveInfo& wave = Detail::Deref(level.levelWaveInfos[j]);
        if (wave.soldierCount < 0) {
            throw Engine::ArgumentError("Level wave {} has a negative soldier count.", j);
        }
        const bool weighted = wave.monsterWeights && wave.monsterWeights.Count() > 0;
        if (wave.soldierCount > 0 && !weighted && monsterBases > 0) {
            throw Engine::ArgumentError("Level wave {} has soldiers and no monster weights.", j);
        }
    }
}

std::shared_ptr<WaveInfo> DrawWave(const LevelWaveInfo& wave, float extraDelay, int share,
                                   const Engine::List<SoldierType>& unlocked, utils::WeightUtil<SoldierType>& weights) {
    auto info = std::make_shared<WaveInfo>();
    info->delayTime = wave.waveDelayTime + extraDelay;
    // The caller passes the same `weights` for every wave and base, so the entries of the call
    // before must go first.
    weights.Clean();
    if (wave.monsterWeights) {
        for (const std::shared_ptr<MonsterWeightInfo>& weight : wave.monsterWeights) {
            weights.AddWeight(Detail::Deref(weight).soldierType, weight->weight);
        }
    }
    std::map<SoldierType, int> drawn;
    for (int i = 0; i < share; ++i) ++drawn[weights.Next()];
    // Locked kinds take part in the draw and are left out here, so a wave can hold fewer soldiers
    // than its share: of 5 drawn as 3 unlocked and 2 locked, only the 3 are added. Entries follow
    // the order of `unlocked`, not of the draw.
    for (const SoldierType kind : unlocked) {
        const auto found = drawn.find(kind);
        if (found != drawn.end() && found->second > 0) {
            info->soldierWaveInfos.Add(std::make_shared<SoldierWaveInfo>(SoldierWaveInfo{kind, found->second}));
        }
    }
    return info;
}

} // namespace

void WaveInfoRandom(LevelInfo& level, const Engine::Ref<PlayerBaseInfo>& playerBase) {
    const int baseCount = level.baseInfos ? level.baseInfos.Count() : 0;
    if (baseCount == 0) return;
    if (baseCount == 1 && level.baseInfos[0] == playerBase) return;
    if (!level.levelWaveInfos || level.levelWaveInfos.Count() == 0) return;
    if (!level.unlockedMonsters || level.unlockedMonsters.Count() == 0) return;

    // The level holds one player base; every other base sends monsters.
    const int shares = baseCount - 1;
    const std::vector<Engine::Ref<MonsterBaseInfo>> monsterBases = MonsterBases(level);
    CheckWaves(level, static_cast<int>(monsterBases.size()), shares);

    // The draws come in this order: every extra delay, wave by wave; then for each wave its split, and base by base
    // that base's kinds.
    std::vector<std::vector<float>> extraDelays;
    for (const std::shared_ptr<LevelWaveInfo>& wave : level.levelWaveInfos) {
        std::vector<float>& delays = extraDelays.emplace_back();
        for (int k = 0; k < shares; ++k) delays.push_back(RandomFactory::NextFloat(0, wave->maxSpawnTime));
    }
    for (const Engine::Ref<MonsterBaseInfo>& base : monsterBases) {
        base->waveInfos = Engine::List<std::shared_ptr<WaveInfo>>::New();
    }
    utils::WeightUtil<SoldierType> weights;
    for (int j = 0; j < level.levelWaveInfos.Count(); ++j) {
        const LevelWaveInfo& wave = *level.levelWaveInfos[j];
        const auto split = Engine::List<int>::New();
        // For 40 soldiers and 4 shares the even share is 10, so each part is at least 3 and the
        // parts add up to 40.
        RandomFactory::Divide2List(wave.soldierCount, split, shares, 0.3F);
        for (std::size_t k = 0; k < monsterBases.size(); ++k) {
            const int share = split[static_cast<int>(k)];
            monsterBases[k]->waveInfos.Add(
                DrawWave(wave, extraDelays[static_cast<std::size_t>(j)][k], share, level.unlockedMonsters, weights));
        }
    }
}

} // namespace pell::ruk
