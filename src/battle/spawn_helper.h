#pragma once

#include "battle/battle_types.h"
#include "engine/scene/scene_component.h"

#include <map>
#include <string>

namespace pell::ruk {

/// Where the soldier templates lie: under `pathRoot`, by kind. Static data only; nothing in the battle reads it.
class SpawnHelper : public Engine::SceneComponent {
public:
    static inline int soldierCount = 0;
    static inline const std::string pathRoot = "Prefab/Battle/Soldier";
    static inline const std::map<SoldierType, std::string> prefabPaths{
        {SoldierType::kHeavyCavalry, "HeavyCavalry"},         {SoldierType::kLightCavalry, "LightCavalry"},
        {SoldierType::kShortInfantry, "ShortInfantry"},       {SoldierType::kLongInfantry, "LongInfantry"},
        {SoldierType::kRemotelyInfantry, "RemotelyInfantry"},
    };
};

} // namespace pell::ruk
