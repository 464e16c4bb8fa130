#pragma once

#include "battle/base_info.h"

#include <cstdint>
#include <string>

namespace pell::ruk {

/// The description of a level, on the root of its template: bases, gates, energy, the combs and monsters it unlocks,
/// its waves and its random seed. The battle works on an instance of the template, so what changes during a battle
/// (energy, a written-back seed, generated waves) never reaches the template. Main thread only.
class LevelInfo : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<LevelInfo> info);

    /// The first base of team `kPlayer`, when it is a player base; otherwise, and without a base list, nothing.
    Engine::Ref<PlayerBaseInfo> GetPlayerBaseInfo() const;

    /// These make the list when it is null.
    void AddBaseInfo(const Engine::Ref<BaseInfo>& base);
    void AddGateInfo(const Engine::Ref<GateInfo>& gate);
    void CleanBaseInfos() { baseInfos = nullptr; }
    void CleanGateInfos() { gateInfos = nullptr; }

    /// Brings the weights of every level wave in line with `unlockedMonsters`: a weight of a kind that is not unlocked
    /// goes, and each unlocked kind without one gets weight 10.
    void UpdateMonsterWeight();

    /// As authored; no battle code reads it.
    int level = 0;
    std::string desc;
    /// One player base and the monster bases.
    Engine::List<Engine::Ref<BaseInfo>> baseInfos = Engine::List<Engine::Ref<BaseInfo>>::New();
    Engine::List<Engine::Ref<GateInfo>> gateInfos = Engine::List<Engine::Ref<GateInfo>>::New();
    /// The energy at the start, and during the battle the energy there is.
    int energy = 0;
    /// In the order they are offered.
    Engine::List<std::shared_ptr<UnlockedCombInfo>> unlockedCombs =
        Engine::List<std::shared_ptr<UnlockedCombInfo>>::New();
    /// The seed of the battle's random numbers; 0 takes the time of loading, which is then written here.
    std::uint32_t randomSeed = 0;
    Engine::List<std::shared_ptr<LevelWaveInfo>> levelWaveInfos = Engine::List<std::shared_ptr<LevelWaveInfo>>::New();
    /// Without it the offer leaves out the barracks.
    bool playerCanSpawnSoldier = true;
    /// Whether the monster bases' waves are generated when the level loads.
    bool monsterRandomWave = true;
    /// No battle code reads it.
    bool unlockBigSkill = true;
    /// The monster kinds of the level; generated waves hold only these.
    Engine::List<SoldierType> unlockedMonsters = Engine::List<SoldierType>::New();
    /// Whether the crystal tower produces the energy below in place of that of its comb settings.
    bool configCrystalSpawnEnergy = false;
    int crystalSpawnEnergyCount = 0;
    /// Seconds between two productions.
    float crystalSpawnEnergyCoolingTime = 0;
};

/// Makes the battle's model types known by name, so that level templates and settings assets load from JSON.
void RegisterBattleModelTypes();

} // namespace pell::ruk
