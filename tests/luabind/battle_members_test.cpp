/*
 * Compares a table of expected script members with what the binder has registered. For each row
 * the class's dotted path is walked through the Lua globals to its registration record, and the
 * record's getter, setter and function tables then tell the member's kind. Nothing is called on a
 * battle object, so no battle or scene is needed; the inherited `SetUp` has already bound the API.
 * A change to the bindings that drops a member, or turns a variable into a read-only one, shows up
 * here under the class and member name.
 */
#include "api_fixture.h"
#include "engine/base/text.h"

#include <optional>

// The members of the battle's classes against the tables of the script API: each name is there as the kind that the
// table gives it. A member marked `kToCome` reaches a native member that the program does not have yet, and must be
// absent until it comes.

namespace Testing {
namespace {

using Engine::Script::ClassInfo;

// The kinds differ in where a member is reached and whether it can be written. `KindOf` derives
// them from which registration tables hold the name, so a new kind needs a rule there as well as a
// letter below.
enum class Member {
    Function,       ///< A method or a function of the class table.
    Variable,       ///< Read and written on the object.
    ReadOnly,       ///< Read on the object.
    Static,         ///< Read and written on the class table.
    ReadOnlyStatic, ///< Read on the class table: a constant or a read-only static property.
};

// Says which way a row is checked: a `kNow` member must be registered as exactly its kind, while a
// `kToCome` member must not be registered as any kind. The second half keeps the table honest,
// because a row fails as soon as its member arrives and has to be marked anew.
enum class Status { kNow, kToCome };
constexpr Status kNow = Status::kNow;
constexpr Status kToCome = Status::kToCome;

// Short names that keep a row on one line; `KindOf` returns the same constants, so table and
// result compare directly.
constexpr Member F = Member::Function;
constexpr Member V = Member::Variable;
constexpr Member R = Member::ReadOnly;
constexpr Member S = Member::Static;
constexpr Member RS = Member::ReadOnlyStatic;

// `type` is the full dotted path from the Lua globals, as `ClassAt` walks it, and `name` is the
// key inside the class's tables. A row with three values is a `kNow` row through the default of
// `status`.
struct Row {
    const char* type;
    const char* name;
    Member kind;
    Status status = kNow;
};

// The strings are lookup keys and must match the registered names letter by letter, including
// spellings such as `MonsterWarnning` or `bigSkillComsumeEnergy`. Callback types such as
// `OnGameOverDelegate` are listed as functions, because a script calls them to make a delegate.
// The kind speaks of direct access only: `BattleTime` is read-only, although writing `BattleState`
// can zero it.
const Row kRows[] = {
    {"pell.ruk.Battle", "AddComb", F},
    {"pell.ruk.Battle", "ChangeEnergy", F},
    {"pell.ruk.Battle", "Clean", F},
    {"pell.ruk.Battle", "SwapToMainCamera", F},
    {"pell.ruk.Battle", "SwapToOrthCamera", F},
    {"pell.ruk.Battle", "SwitchMainOrthCamera", F},
    {"pell.ruk.Battle", "GetCamera", F},
    {"pell.ruk.Battle", "MonsterWarnning", F},
    {"pell.ruk.Battle", "StartBattle", F},
    {"pell.ruk.Battle", "QuitBattle", F},
    {"pell.ruk.Battle", "GameOver", F},
    {"pell.ruk.Battle", "GetLevelPrefab", F},
    {"pell.ruk.Battle", "LoadLevelMap", F},
    {"pell.ruk.Battle", "monsterPreview", V},
    {"pell.ruk.Battle", "team", V},
    {"pell.ruk.Battle", "platforms", V},
    {"pell.ruk.Battle", "combRange", V},
    {"pell.ruk.Battle", "pimselCameraMove3D", V},
    {"pell.ruk.Battle", "mainCamera", V},
    {"pell.ruk.Battle", "orthCamera", V},
    {"pell.ruk.Battle", "cameraTR", V},
    {"pell.ruk.Battle", "prefabRoot", S},
    {"pell.ruk.Battle", "OnUIEventDelegate", V},
    {"pell.ruk.Battle", "BattleState", V},
    {"pell.ruk.Battle", "LevelId", R},
    {"pell.ruk.Battle", "WaveTime", R},
    {"pell.ruk.Battle", "WaveIndex", V},
    {"pell.ruk.Battle", "BattleTime", R},
    {"pell.ruk.Battle", "Quit", V},
    {"pell.ruk.Battle", "QuitDirty", V},
    {"pell.ruk.Battle", "StartDirty", V},
    {"pell.ruk.Battle", "Pause", V},
    {"pell.ruk.Battle", "LevelInfo", R},
    {"pell.ruk.Battle", "PlayerBaseInfo", V},
    {"pell.ruk.Battle", "Energy", R},
    {"pell.ruk.Battle", "Instance", RS},
    {"pell.ruk.Battle", "OnGameOverDelegate", F},
    {"pell.ruk.UIEventInfo", "New", F},
    {"pell.ruk.UIEventInfo", "eventType", V},
    {"pell.ruk.UIEventInfo", "floatValue", V},
    {"pell.ruk.UIEventInfo", "intValue", V},
    {"pell.ruk.SoldierFactory", "Init", F},
    {"pell.ruk.SoldierFactory", "AddPrefab", F},
    {"pell.ruk.SoldierFactory", "GetPrefab", F},
    {"pell.ruk.SoldierFactory", "IsReady", F},
    {"pell.ruk.SoldierFactory", "New", F},
    {"pell.ruk.SoldierArrayInfo", "New", F},
    {"pell.ruk.SoldierArrayInfo", "soldierArrayId", V},
    {"pell.ruk.SoldierArrayInfo", "soldierType", V},
    {"pell.ruk.SoldierArrayInfo", "count", V},
    {"pell.ruk.SoldierArrayInfo", "center", V},
    {"pell.ruk.SoldierArrayInfo", "wayPoints", V},
    {"pell.ruk.SoldierArrayInfo", "positionDirty", V},
    {"pell.ruk.SoldierArrayInfo", "team", V},
    {"pell.ruk.SoldierArrayInfo", "soldierArrayTargetId", V},
    {"pell.ruk.SoldierArrayInfo", "hateDistance", V},
    {"pell.ruk.SoldierArrayInfo", "sufferAttackIds", V},
    {"pell.ruk.SoldierArrayInfo", "foundAttack", V},
    {"pell.ruk.SoldierArrayInfo", "sufferAttack", V},
    {"pell.ruk.LevelInfo", "CleanBaseInfos", F},
    {"pell.ruk.LevelInfo", "AddBaseInfo", F},
    {"pell.ruk.LevelInfo", "GetPlayerBaseInfo", F},
    {"pell.ruk.LevelInfo", "CleanGateInfos", F},
    {"pell.ruk.LevelInfo", "AddGateInfo", F},
    {"pell.ruk.LevelInfo", "UpdateMonsterWeight", F},
    {"pell.ruk.LevelInfo", "level", V},
    {"pell.ruk.LevelInfo", "desc", V},
    {"pell.ruk.LevelInfo", "baseInfos", V},
    {"pell.ruk.LevelInfo", "gateInfos", V},
    {"pell.ruk.LevelInfo", "energy", V},
    {"pell.ruk.LevelInfo", "unlockedCombs", V},
    {"pell.ruk.LevelInfo", "randomSeed", V},
    {"pell.ruk.LevelInfo", "levelWaveInfos", V},
    {"pell.ruk.LevelInfo", "playerCanSpawnSoldier", V},
    {"pell.ruk.LevelInfo", "monsterRandomWave", V},
    {"pell.ruk.LevelInfo", "unlockBigSkill", V},
    {"pell.ruk.LevelInfo", "unlockedMonsters", V},
    {"pell.ruk.LevelInfo", "configCrystalSpawnEnergy", V},
    {"pell.ruk.LevelInfo", "crystalSpawnEnergyCount", V},
    {"pell.ruk.LevelInfo", "crystalSpawnEnergyCoolingTime", V},
    {"pell.ruk.GuideMask", "SetOffset", F},
    {"pell.ruk.GuideMask", "SetPointerUpCallback", F},
    {"pell.ruk.GuideMask", "SetTarget", F},
    {"pell.ruk.GuideMask", "SetMaskCenterSilder", F},
    {"pell.ruk.GuideMask", "target", V},
    {"pell.ruk.GuideMask", "descTrans", V},
    {"pell.ruk.GuideMask", "onPointerUp", V},
    {"pell.ruk.BattleResultInfo", "New", F},
    {"pell.ruk.BattleResultInfo", "levelId", V},
    {"pell.ruk.BattleResultInfo", "winTeam", V},
    {"pell.ruk.BattleResultInfo", "battleTime", V},
    {"pell.ruk.BaseInfo", "teamType", V},
    {"pell.ruk.BaseInfo", "position", V},
    {"pell.ruk.Comb", "ChangeColor", F},
    {"pell.ruk.Comb", "ResetColor", F},
    {"pell.ruk.Comb", "LookAt", F},
    {"pell.ruk.Comb", "IsSoldier", F},
    {"pell.ruk.Comb", "ShowGainEnergy", F},
    {"pell.ruk.Comb", "colors", S},
    {"pell.ruk.Comb", "combType", V},
    {"pell.ruk.Comb", "position", V},
    {"pell.ruk.Comb", "entity", V},
    {"pell.ruk.Comb", "soldierArrayId", V},
    {"pell.ruk.Comb", "isEnhanced", V},
    {"pell.ruk.Comb", "time", V},
    {"pell.ruk.Comb", "totalHp", V},
    {"pell.ruk.Comb", "Hp", V},
    {"pell.ruk.SoldierComb", "spawnedCount", V},
    {"pell.ruk.PlayerBaseInfo", "CleanCombs", F},
    {"pell.ruk.PlayerBaseInfo", "AddComb", F},
    {"pell.ruk.PlayerBaseInfo", "RemoveComb", F},
    {"pell.ruk.PlayerBaseInfo", "combs", V},
    {"pell.ruk.CombSetting", "New", F},
    {"pell.ruk.CombSetting", "combType", V},
    {"pell.ruk.CombSetting", "consumeEnergy", V},
    {"pell.ruk.CombSetting", "combCategory", V},
    {"pell.ruk.CombSetting", "hp", V},
    {"pell.ruk.CombSetting", "spawnCoolingTime", V},
    {"pell.ruk.CombSetting", "spawnCount", V},
    {"pell.ruk.CombSetting", "spawnTime", V},
    {"pell.ruk.CombSetting", "weaponType", V},
    {"pell.ruk.CombSetting", "combOpCd", V},
    {"pell.ruk.GlobalSetting", "New", F},
    {"pell.ruk.GlobalSetting", "bigSkillComsumeEnergy", V},
    {"pell.ruk.GlobalSetting", "channelMaxSpawnSoldier", V},
    {"pell.ruk.GlobalSetting", "monsterIntervalWidth", V},
    {"pell.ruk.GlobalSetting", "monsterIntervalRatio", V},
    {"pell.ruk.GlobalSetting", "playerMosterSoldierPowerRatio", V},
    {"pell.ruk.GlobalSetting", "channelMonsterWarnningDuration", V},
    {"pell.ruk.GlobalSetting", "energyCountCdFactor", V},
    {"pell.ruk.GlobalSetting", "violentMonsterCountThreshold", V},
    {"pell.ruk.GlobalSetting", "violentMonsterFactor", V},
    {"pell.ruk.ScrollerList", "Add", F},
    {"pell.ruk.ScrollerList", "UpdateLayout", F},
    {"pell.ruk.ScrollerList", "OnElementClick", F},
    {"pell.ruk.ScrollerList", "OnElementFocus", F},
    {"pell.ruk.ScrollerList", "uiVerticalScroller", V},
    {"pell.ruk.ScrollerList", "content", V},
    {"pell.ruk.ScrollerList", "elementPrefab", V},
    {"pell.ruk.ScrollerList", "OnElementClickAction", V},
    {"pell.ruk.ScrollerList", "OnElementFocusAction", V},
    {"pell.ruk.utils.BattleOpUtil", "PauseGame", F},
    {"pell.ruk.utils.BattleOpUtil", "ResumeGame", F},
    {"pell.ruk.utils.BattleOpUtil", "SetCameraGestureEnabled", F},
    {"pell.ruk.utils.BattleOpUtil", "Vibrate", F},
    {"pell.ruk.utils.BattleOpUtil", "CreateCombList", F},
    {"pell.ruk.utils.BattleOpUtil", "ScreenPos2BattleWorldPos", F},
    {"pell.ruk.utils.BattleOpUtil", "GetEnergyCount", F},
    {"pell.ruk.utils.BattleOpUtil", "ConvertToEntity", F},
    {"pell.ruk.utils.BattleOpUtil", "PlaceProp", F},
    {"pell.ruk.utils.BattleOpUtil", "PlaceFence", F},
    {"pell.ruk.utils.BattleOpUtil", "PlaceComb", F},
    {"pell.ruk.utils.BattleOpUtil", "ReleaseSkill", F},
    {"pell.ruk.utils.BattleOpUtil", "ReleaseBigSkill", F},
    {"pell.ruk.utils.BattleOpUtil", "RotateCamera", F},
    {"pell.ruk.utils.BattleOpUtil", "GetUnlockedCombSetting", F},
    {"pell.ruk.utils.BattleOpUtil", "GetCombSetting", F},
    {"pell.ruk.utils.BattleOpUtil", "GetUnlockedMonsters", F},
    {"pell.ruk.utils.BattleOpUtil", "TranslateCamera", F},
    {"pell.ruk.utils.BattleOpUtil", "GetGlobalSetting", F},
    {"pell.ruk.utils.BattleOpUtil", "UIToScreenPosition", F},
    {"pell.ruk.utils.BattleOpUtil", "UIConvertToOtherLocalPosition", F},
    {"pell.ruk.utils.BattleOpUtil", "ScreenPosToLocalPosition", F},
    {"pell.ruk.utils.BattleOpUtil", "DOMoveTo", F},
    {"pell.ruk.utils.BattleOpUtil", "BattlePos2ScreenPos", F},
    {"pell.ruk.utils.BattleOpUtil", "DOText", F},
    {"pell.ruk.utils.BattleOpUtil", "energyCount", S},
    {"pell.ruk.utils.AreaUtil", "AreaId2PosIndex", F},
    {"pell.ruk.utils.AreaUtil", "GetAreaCenterPos", F},
    {"pell.ruk.utils.AreaUtil", "GenEnemySoldierArrayId", F},
    {"pell.ruk.utils.AreaUtil", "GenSoldierArrayId", F},
    {"pell.ruk.utils.AreaUtil", "GetEnemySoldierArrayId", F},
    {"pell.ruk.utils.AreaUtil", "IsMiddleArea", F},
    {"pell.ruk.utils.AreaUtil", "GetAreaIds", F},
    {"pell.ruk.utils.AreaUtil", "GetArea", F},
    {"pell.ruk.utils.AreaUtil", "GetEnemyAreaIds", F},
    {"pell.ruk.utils.AreaUtil", "GetTargetTeam", F},
    {"pell.ruk.utils.AreaUtil", "IsPlayer", F},
    {"pell.ruk.utils.AreaUtil", "IsMonster", F},
    {"pell.ruk.utils.AreaUtil", "GetLenFromPos", F},
    {"pell.ruk.utils.AreaUtil", "GetAreaId", F},
    {"pell.ruk.utils.AreaUtil", "GetCombIndex", F},
    {"pell.ruk.utils.AreaUtil", "GetCombPosition", F},
    {"pell.ruk.utils.AreaUtil", "GetComb", F},
    {"pell.ruk.utils.AreaUtil", "GetSoldierSpawnPosition", F},
    {"pell.ruk.utils.AreaUtil", "New", F},
    {"pell.ruk.utils.AreaUtil", "ENEMY_INTERVAL", RS},
    {"pell.ruk.utils.AreaUtil", "ENEMY_INTERVAL_TWO", RS},
    {"pell.ruk.utils.AreaUtil", "AREA_1", RS},
    {"pell.ruk.utils.AreaUtil", "AREA_2", RS},
    {"pell.ruk.utils.AreaUtil", "AREA_3", RS},
    {"pell.ruk.utils.AreaUtil", "AREA_4", RS},
    {"pell.ruk.utils.AreaUtil", "AREA_5", RS},
    {"pell.ruk.utils.AreaUtil", "AREA_6", RS},
    {"pell.ruk.utils.AreaUtil", "AREA_POS_1", S},
    {"pell.ruk.utils.AreaUtil", "AREA_POS_2", S},
    {"pell.ruk.utils.AreaUtil", "AREA_POS_3", S},
    {"pell.ruk.utils.AreaUtil", "AREA_POS_4", S},
    {"pell.ruk.utils.AreaUtil", "AREA_POS_5", S},
    {"pell.ruk.utils.AreaUtil", "AREA_POS_6", S},
    {"pell.ruk.utils.AreaUtil", "radius", S},
    {"pell.ruk.utils.AreaUtil", "combRadius", S},
    {"pell.ruk.utils.AreaUtil", "spawnIndexMax", S},
    {"pell.ruk.utils.AreaUtil", "spawnRadian", S},
    {"pell.ruk.pimsel.FingerGesture", "IsTap", F},
    {"pell.ruk.pimsel.FingerGesture", "IsDoubleTap", F},
    {"pell.ruk.pimsel.FingerGesture", "IsLongPress", F},
    {"pell.ruk.pimsel.FingerGesture", "IsLongPressEnd", F},
    {"pell.ruk.pimsel.FingerGesture", "doubleTap", S},
    {"pell.ruk.pimsel.FingerGesture", "Tap", S},
    {"pell.ruk.pimsel.FingerGesture", "longPress", S},
    {"pell.ruk.pimsel.FingerGesture", "longPressEnd", S},
    {"pell.ruk.tools.BattleOpUiGesture", "onPanGestureUpdateCallback", V},
    {"pell.ruk.tools.BattleOpUiGesture", "onTapGestureEndCallback", V},
    {"pell.ruk.tools.BattleOpUiGesture", "ZoomSpeed", V},
    {"pell.ruk.tools.BattleOpUiGesture", "Dampening", V},
    {"pell.ruk.tools.BattleOpUiGesture", "PanGesture", R},
    {"pell.ruk.tools.BattleOpUiGesture", "TapGesture", R},
    {"pell.ruk.tools.BattleOpUiGesture", "ScaleGesture", R},
    {"pell.ruk.tools.BattleOpUiGesture", "OnTapGestureEndCallback", F},
    {"pell.ruk.tools.BattleOpUiGesture", "OnPanGestureUpdateCallback", F},
};

// Reads the registration through the Lua C API. Each helper leaves the interpreter's stack as it
// found it, which matters because the test calls them for every row on one state.
class BattleMembersTest : public ApiTest {
protected:
    // Finds the registration record of a class from its path, or null if the path leads nowhere or
    // to something that is not a class table. For "pell.ruk.Battle" the value on top of the stack
    // is in turn the globals table, `pell`, `ruk` and the class table.
    const ClassInfo* ClassAt(std::string_view path) {
        lua_pushvalue(L(), LUA_GLOBALSINDEX);
        for (const std::string_view part : Engine::Split(path, '.')) {
            // A missing step leaves nil on the stack, which cannot be indexed. The walk stops
            // there, and the check after the loop turns the nil into a null result.
            if (!lua_istable(L(), -1)) break;
            // A part is a view into the whole path and does not end in a null character, so its
            // length has to be passed along.
            lua_pushlstring(L(), part.data(), part.size());
            // The raw read bypasses metatables, so a name that is absent gives nil rather than
            // whatever an `__index` handler would return or raise.
            lua_rawget(L(), -2);
            // Drops the parent from under the value just read. One value is left after each step,
            // however long the path is.
            lua_remove(L(), -2);
        }
        // The record is looked up by the address of the class table, not by its name: the path
        // must reach the very table that was registered.
        const ClassInfo* info = lua_istable(L(), -1) ? lua.ClassOfTable(lua_topointer(L(), -1)) : nullptr;
        // One value is left whether the walk finished or stopped early, so a single pop balances
        // the stack on both ways.
        lua_pop(L(), 1);
        return info;
    }

    // `table` is a reference to a Lua table kept by the binding, not a stack index. Only nil
    // counts as absent, so an entry holding false would still be found.
    bool Has(int table, const char* name) {
        Engine::Script::Detail::PushReference(L(), table);
        lua_getfield(L(), -1, name);
        const bool has = !lua_isnil(L(), -1);
        // Removes the looked-up value and the table beneath it.
        lua_pop(L(), 2);
        return has;
    }

    /// The kind of the member as registered, or nothing.
    std::optional<Member> KindOf(const ClassInfo& info, const char* name) {
        // The getter decides and the setter only refines the answer: `Energy` has a getter alone
        // and is `R`, while `Pause` has both and is `V`. A name with a setter but no getter is not
        // recognised as a variable and falls through to the checks below.
        if (Has(info.getters, name)) return Has(info.setters, name) ? V : R;
        // The same rule for members of the class table: `prefabRoot` has a static getter and
        // setter and is `S`, while `Instance` has only the getter and is `RS`.
        if (Has(info.staticGetters, name)) return Has(info.staticSetters, name) ? S : RS;
        // Functions come last, so a name that had both a getter and a function entry would be
        // reported as the variable.
        if (Has(info.members, name)) return F;
        return std::nullopt;
    }
};

TEST_F(BattleMembersTest, EveryMemberThatIsHereIsRegisteredAsItsKindAndNoneThatIsToCome) {
    for (const Row& row : kRows) {
        const ClassInfo* info = ClassAt(row.type);
        // A class that was not found gives no kind, just as a missing member does. For a `kToCome`
        // row that is the expected answer, so its whole class may still be absent.
        const std::optional<Member> kind = info ? KindOf(*info, row.name) : std::nullopt;
        if (row.status == kNow) {
            // A missing class ends the test at once, and the rows after it go unchecked; a wrong
            // or missing member is only recorded, so one run lists as many of them as it can.
            ASSERT_NE(info, nullptr) << row.type;
            // An empty optional is unequal to every kind, so this one comparison catches an absent
            // member as well as a wrong kind.
            EXPECT_EQ(kind, row.kind) << row.type << "." << row.name;
        } else {
            // Any kind at all fails here, even the one that the row names, since the point is that
            // the mark is out of date.
            EXPECT_EQ(kind, std::nullopt) << row.type << "." << row.name << " is here: mark it kNow";
        }
    }
}

// Beyond the tables: the skill kinds, which scripts make for `BattleOpUtil.ReleaseSkill`.
TEST_F(BattleMembersTest, TheSkillKindsHaveATableOfTheirOwn) {
    // The numbers belong to this enum alone. `kBigSkill` is 2 as a skill kind, whereas the weapon
    // type of the same name is 6, so a script must not carry a number from one enum to the other.
    EXPECT_EQ(Eval("pell.ruk.components.SkillType.kBigSkill:ToInt()"), "2");
    // Checks the opposite direction, from a number to its name, which the first check does not
    // cover.
    EXPECT_EQ(Eval("tostring(pell.ruk.components.SkillType.IntToEnum(6))"), "kEnergyBroken");
}

} // namespace
} // namespace Testing
