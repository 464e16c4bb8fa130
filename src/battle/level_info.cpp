/*
 * Publishes the level's fields to the engine by name and edits the lists it holds. The base
 * look-up and the two adders accept a null list, which is what the header's two clean calls leave
 * behind. UpdateMonsterWeight takes `unlockedMonsters` as the rule and rewrites the wave records
 * in place, so it has to run again after either of the two changes.
 */
#include "battle/level_info.h"

#include "battle/hexago_map.h"
#include "battle/model_access.h"
#include "battle/settings.h"

#include <algorithm>

namespace pell::ruk {

void LevelInfo::Describe(Engine::Description<LevelInfo> info) {
    // The quoted names are what stored templates refer to, so a member can be renamed freely but
    // its string cannot without touching the content.
    info.Base<Engine::SceneComponent>()
        .Field("level", &LevelInfo::level)
        .Field("desc", &LevelInfo::desc)
        .Field("baseInfos", &LevelInfo::baseInfos)
        .Field("gateInfos", &LevelInfo::gateInfos)
        .Field("energy", &LevelInfo::energy)
        .Field("unlockedCombs", &LevelInfo::unlockedCombs)
        .Field("randomSeed", &LevelInfo::randomSeed)
        .Field("levelWaveInfos", &LevelInfo::levelWaveInfos)
        .Field("playerCanSpawnSoldier", &LevelInfo::playerCanSpawnSoldier)
        .Field("monsterRandomWave", &LevelInfo::monsterRandomWave)
        .Field("unlockBigSkill", &LevelInfo::unlockBigSkill)
        .Field("unlockedMonsters", &LevelInfo::unlockedMonsters)
        .Field("configCrystalSpawnEnergy", &LevelInfo::configCrystalSpawnEnergy)
        .Field("crystalSpawnEnergyCount", &LevelInfo::crystalSpawnEnergyCount)
        .Field("crystalSpawnEnergyCoolingTime", &LevelInfo::crystalSpawnEnergyCoolingTime);
}

Engine::Ref<PlayerBaseInfo> LevelInfo::GetPlayerBaseInfo() const {
    if (!baseInfos) return nullptr;
    for (const Engine::Ref<BaseInfo>& base : baseInfos) {
        // The first base of the player's team settles the answer: if it is not a `PlayerBaseInfo`,
        // the search ends with nothing and later bases are not tried.
        if (base && base->teamType == TeamType::kPlayer) return base.As<PlayerBaseInfo>();
    }
    return nullptr;
}

void LevelInfo::AddBaseInfo(const Engine::Ref<BaseInfo>& base) {
    if (!baseInfos) baseInfos = Engine::List<Engine::Ref<BaseInfo>>::New();
    baseInfos.Add(base);
}

void LevelInfo::AddGateInfo(const Engine::Ref<GateInfo>& gate) {
    if (!gateInfos) gateInfos = Engine::List<Engine::Ref<GateInfo>>::New();
    gateInfos.Add(gate);
}

void LevelInfo::UpdateMonsterWeight() {
    for (const std::shared_ptr<LevelWaveInfo>& entry : levelWaveInfos) {
        // A null wave throws here, after the waves before it have already been updated.
        LevelWaveInfo& wave = Detail::Deref(entry);
        if (!wave.monsterWeights) wave.monsterWeights = Engine::List<std::shared_ptr<MonsterWeightInfo>>::New();
        // A reference into the wave's own list, so the edits below need no writing back. Weights
        // that stay keep their authored value: A 5 and B 20 with B and C unlocked become B 20 and
        // C 10.
        std::vector<std::shared_ptr<MonsterWeightInfo>>& weights = wave.monsterWeights.Items();
        // A kind of kNone goes too: it is what a look-up that finds nothing gives.
        std::erase_if(weights, [&](const std::shared_ptr<MonsterWeightInfo>& weight) {
            const SoldierType kind = Detail::Deref(weight).soldierType;
            return kind == SoldierType::kNone || !unlockedMonsters.Contains(kind);
        });
        for (const SoldierType kind : unlockedMonsters) {
            // Looks at the entries added by this loop too, so a kind listed twice in
            // `unlockedMonsters` gets one weight. The plain `->` relies on the erase above, which
            // has thrown on a null entry by now.
            const bool weighted =
                std::ranges::any_of(weights, [kind](const auto& weight) { return weight->soldierType == kind; });
            if (!weighted) weights.push_back(std::make_shared<MonsterWeightInfo>(MonsterWeightInfo{kind, 10}));
        }
    }
}

void RegisterBattleModelTypes() {
    Engine::RegisterTypes<LevelInfo, BaseInfo, PlayerBaseInfo, MonsterBaseInfo, GateInfo, HexagoMap, GlobalSetting,
                          CombSetting, SoldierSetting, WeaponSetting>();
}

} // namespace pell::ruk
