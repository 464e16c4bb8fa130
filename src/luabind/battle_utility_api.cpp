/*
 * Registers native battle helpers with the script binding layer and holds no battle logic of its
 * own. BindBattleUtilities fills one module with a function library and a class, while
 * BindSkillTypes puts an enum into a module that its caller passes separately. A script call goes
 * to the C++ function whose address is given here, or through a small lambda where the C++ name
 * has several forms or the result needs wrapping. The quoted names are the script side of the
 * contract, so a C++ function can be renamed freely as long as its string stays.
 */
#include "battle/area_util.h"
#include "battle/battle_op_util.h"
#include "battle/comb.h"
#include "engine/script/binding.h"
#include "luabind/battle_api.h"

#include <memory>

// pell.ruk.utils: the battle operations and the geometry of the player base; and the skill kinds below pell.ruk.

namespace Tarn::LuaBind {

namespace {

using Engine::Ref;
using Engine::Vector2Int;
using Engine::Vector3;
using Engine::Script::Module;
using pell::ruk::Comb;
using pell::ruk::utils::AreaUtil;
using pell::ruk::utils::BattleOpUtil;

/// An area of the fixed area table, which scripts hold without a table of their own; none for no area.
std::shared_ptr<AreaUtil::Area> AreaHandle(const AreaUtil::Area* area) {
    // The table lives as long as the process: the handle owns nothing.
    return std::shared_ptr<AreaUtil::Area>(std::shared_ptr<AreaUtil::Area>(), const_cast<AreaUtil::Area*>(area));
}

// The functions are bound by plain address, which compiles while the C++ name has a single form.
// If one of them gains an overload, its address becomes ambiguous and the entry needs a lambda for
// each form, as GetAreaCenterPos has in BindAreas. The variable energyCount is handed over by
// address too, so it has to stay a static member.
void BindOperations(const Module& utils) {
    utils.Library("BattleOpUtil")
        .Function("PauseGame", &BattleOpUtil::PauseGame)
        .Function("ResumeGame", &BattleOpUtil::ResumeGame)
        .Function("SetCameraGestureEnabled", &BattleOpUtil::SetCameraGestureEnabled)
        .Function("Vibrate", &BattleOpUtil::Vibrate)
        .Function("CreateCombList", &BattleOpUtil::CreateCombList)
        .Function("ScreenPos2BattleWorldPos", &BattleOpUtil::ScreenPos2BattleWorldPos)
        .Function("GetEnergyCount", &BattleOpUtil::GetEnergyCount)
        .Function("ConvertToEntity", &BattleOpUtil::ConvertToEntity)
        .Function("PlaceProp", &BattleOpUtil::PlaceProp)
        .Function("PlaceFence", &BattleOpUtil::PlaceFence)
        .Function("PlaceComb", &BattleOpUtil::PlaceComb)
        .Function("ReleaseSkill", &BattleOpUtil::ReleaseSkill)
        .Function("ReleaseBigSkill", &BattleOpUtil::ReleaseBigSkill)
        .Function("RotateCamera", &BattleOpUtil::RotateCamera)
        .Function("GetUnlockedCombSetting", &BattleOpUtil::GetUnlockedCombSetting)
        .Function("GetCombSetting", &BattleOpUtil::GetCombSetting)
        .Function("GetUnlockedMonsters", &BattleOpUtil::GetUnlockedMonsters)
        .Function("TranslateCamera", &BattleOpUtil::TranslateCamera)
        .Function("GetGlobalSetting", &BattleOpUtil::GetGlobalSetting)
        .Function("UIToScreenPosition", &BattleOpUtil::UIToScreenPosition)
        .Function("UIConvertToOtherLocalPosition", &BattleOpUtil::UIConvertToOtherLocalPosition)
        .Function("ScreenPosToLocalPosition", &BattleOpUtil::ScreenPosToLocalPosition)
        .Function("DOMoveTo", &BattleOpUtil::DOMoveTo)
        .Function("BattlePos2ScreenPos", &BattleOpUtil::BattlePos2ScreenPos)
        .Function("DOText", &BattleOpUtil::DOText)
        .Static("energyCount", &BattleOpUtil::energyCount);
}

// GetArea shows why some entries are lambdas. Its forms for an id and for a cell return a
// reference, whose address is never null, while the Vector3 form returns a pointer that AreaHandle
// passes on even when it is null. A handle to a real area has a use count of 0 although its
// pointer is set, so test the pointer and not the count. Constants such as AREA_1 are passed as
// values read while binding runs; statics such as AREA_POS_1 and radius are passed as addresses of
// the variables.
void BindAreas(const Module& utils) {
    utils.Class<AreaUtil>("AreaUtil")
        .Function("AreaId2PosIndex", &AreaUtil::AreaId2PosIndex)
        .Function(
            "GetAreaCenterPos", [](int id) { return AreaUtil::GetAreaCenterPos(id); },
            [](Vector3 pos) { return AreaUtil::GetAreaCenterPos(pos); })
        .Function("GenEnemySoldierArrayId", &AreaUtil::GenEnemySoldierArrayId)
        .Function("GenSoldierArrayId", &AreaUtil::GenSoldierArrayId)
        .Function("GetEnemySoldierArrayId", &AreaUtil::GetEnemySoldierArrayId)
        .Function("IsMiddleArea", &AreaUtil::IsMiddleArea)
        .Function("GetAreaIds", &AreaUtil::GetAreaIds)
        .Function(
            "GetArea", [](int id) { return AreaHandle(&AreaUtil::GetArea(id)); },
            [](Vector2Int pos) { return AreaHandle(&AreaUtil::GetArea(pos)); },
            [](Vector3 pos) { return AreaHandle(AreaUtil::GetArea(pos)); })
        .Function("GetEnemyAreaIds", &AreaUtil::GetEnemyAreaIds)
        .Function("GetTargetTeam", &AreaUtil::GetTargetTeam)
        .Function("IsPlayer", &AreaUtil::IsPlayer)
        .Function("IsMonster", &AreaUtil::IsMonster)
        .Function("GetLenFromPos", &AreaUtil::GetLenFromPos)
        .Function("GetAreaId", &AreaUtil::GetAreaId)
        .Function("GetCombIndex", &AreaUtil::GetCombIndex)
        .Function("GetCombPosition", &AreaUtil::GetCombPosition)
        // The math library's cell and the engine's are one type here; the two forms are kept, so that a call with
        // another count or kind fails as the choice among forms does.
        .Function(
            "GetComb", [](Vector2Int pos) { return AreaUtil::GetComb(pos); },
            [](Vector2Int pos) { return AreaUtil::GetComb(pos); })
        .Function("GetSoldierSpawnPosition", [](const Comb& comb) { return AreaUtil::GetSoldierSpawnPosition(comb); })
        .Constructor<>()
        .Constant("ENEMY_INTERVAL", AreaUtil::ENEMY_INTERVAL)
        .Constant("ENEMY_INTERVAL_TWO", AreaUtil::ENEMY_INTERVAL_TWO)
        .Constant("AREA_1", AreaUtil::AREA_1)
        .Constant("AREA_2", AreaUtil::AREA_2)
        .Constant("AREA_3", AreaUtil::AREA_3)
        .Constant("AREA_4", AreaUtil::AREA_4)
        .Constant("AREA_5", AreaUtil::AREA_5)
        .Constant("AREA_6", AreaUtil::AREA_6)
        .Static("AREA_POS_1", &AreaUtil::AREA_POS_1)
        .Static("AREA_POS_2", &AreaUtil::AREA_POS_2)
        .Static("AREA_POS_3", &AreaUtil::AREA_POS_3)
        .Static("AREA_POS_4", &AreaUtil::AREA_POS_4)
        .Static("AREA_POS_5", &AreaUtil::AREA_POS_5)
        .Static("AREA_POS_6", &AreaUtil::AREA_POS_6)
        .Static("radius", &AreaUtil::radius)
        .Static("combRadius", &AreaUtil::combRadius)
        .Static("spawnIndexMax", &AreaUtil::spawnIndexMax)
        .Static("spawnRadian", &AreaUtil::spawnRadian);
}

} // namespace

// Both helpers write into the same module, so the names BattleOpUtil and AreaUtil sit side by side
// in it and must stay distinct.
void BindBattleUtilities(const Module& utils) {
    BindOperations(utils);
    BindAreas(utils);
}

// Kept apart from BindBattleUtilities because the enum belongs to a different module, which the
// caller has to supply.
void BindSkillTypes(const Module& components) {
    Engine::Script::BindEnum<pell::ruk::components::SkillType>(components, "SkillType");
}

} // namespace Tarn::LuaBind
