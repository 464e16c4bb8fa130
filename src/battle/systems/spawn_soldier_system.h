#pragma once

#include "battle/base_info.h"
#include "battle/battle_types.h"
#include "battle/systems/system_groups.h"
#include "engine/ecs/temp.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"

#include <map>
#include <string>
#include <vector>

namespace pell::ruk {
class Comb;
class CombSetting;
class SoldierComb;
} // namespace pell::ruk

namespace pell::ruk::systems {

/// Brings every soldier into the battle: it starts the monster waves, keeps each monster base's wave clock and sends
/// its share of a wave in formation along its route, spawns the player's soldiers from the barracks, pays the energy
/// of the energy combs and removes the combs whose entities are gone. Soldiers are made as scene objects from their
/// templates and become entities in the next initialization group. The monster spawning runs as routines on the
/// battle controller, which end with the battle. Main thread.
class SpawnSoldierSystem final : public Engine::System {
public:
    static void Declare(Engine::SystemDeclaration& system) { system.InGroup<group::InputSystemGroup>().AlwaysUpdate(); }

    /// Where the soldier templates lie, and their names by kind; a monster's name ends in "-Red".
    static inline const std::string pathRoot = "Prefab/Battle/Soldier";
    static inline const std::map<SoldierType, std::string> prefabPaths{
        {SoldierType::kHeavyCavalry, "BotHeavyCavalry"},         {SoldierType::kLightCavalry, "BotLightCavalry"},
        {SoldierType::kShortInfantry, "BotShortInfantry"},       {SoldierType::kLongInfantry, "BotLongInfantry"},
        {SoldierType::kRemotelyInfantry, "BotRemotelyInfantry"},
    };

    /// The shape of a formation: soldiers per full row, rows in all, and per group its full rows and the soldiers of
    /// its last, partial row.
    struct Layout {
        struct Group {
            int rows = 0;
            int remainder = 0;
        };
        int columns = 0;
        int rows = 0;
        std::vector<Group> groups;
    };

    /// The path of a soldier template.
    static std::string PrefabPath(SoldierType soldierType, bool isMonster);

    /// The template from the built-in resources folder; nothing when there is none.
    static Engine::Ref<Engine::SceneObject> GetPrefab(SoldierType soldierType, bool isMonster);

    /// The pass over the monster bases that advances their clocks for wave `waveIndex` and starts the due ones.
    Engine::Routine SpwanMonsterWave(int waveIndex);

    /// Makes, lays out and converts the soldiers of one base's share of a wave.
    Engine::Routine SpawnMonsterSoldiers(Engine::Ref<MonsterBaseInfo> minfo, int waveIndex);

    /// Places the soldiers of one base's wave in rows of groups around `center`, turned by `angle` degrees.
    static void LayoutMonsterSoldiers(Engine::Vector3 center, int angle,
                                      const std::vector<Engine::Ref<Engine::SceneObject>>& soldiers,
                                      const std::vector<int>& soldierGrpCnt);
    static Layout LayoutInfoEachGrp(const std::vector<int>& grpCnt, int cnt);

    Engine::Ref<Engine::SceneObject> CreateSoldier(SoldierType soldierType, Engine::Vector3 position,
                                                   Engine::Quaternion rotation, bool isMonster, int soldierArrayId);

    /// The bases from `baseInfo` to the player base, both included; empty when there is no way.
    static std::vector<Engine::Ref<BaseInfo>> GenAttackPath(BaseInfo& baseInfo);

    /// Whether the army still has room. Throws `MissingKeyError` for an army that is not counted.
    bool CanSpawnPlayerSoldier(const Engine::TempHashMap<int, int>& counts, int soldierArray) const;

    /// The centre of the small-grid cell beside the barracks where its soldiers appear, at height 0.
    static Engine::Vector3 GetPlayerCombSpawnPosition(const Comb& comb);

    /// The templates by kind, loaded when the system is made.
    std::map<SoldierType, Engine::Ref<Engine::SceneObject>> playerPrefabs;
    std::map<SoldierType, Engine::Ref<Engine::SceneObject>> monsterPrefabs;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    int StartWave();
    Engine::TempHashMap<int, int> CountArmies();
    void VisitCombs(const Engine::TempHashMap<int, int>& counts);
    void ProduceEnergy(Comb& comb, const CombSetting& setting, float dt);
    void RunSpawnCycle(SoldierComb& comb, const CombSetting& setting, float dt);

    std::vector<int> playerSoldiers_;
    Engine::Query playerQuery_;
};

} // namespace pell::ruk::systems
