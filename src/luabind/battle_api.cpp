/*
 * Registers the battle's controller, records, level, bases, combs and settings as Lua classes and
 * enums under the module it is handed. `BindBattleApi` is the way in: it runs `BindBattleTypes`
 * for the module itself, then goes on to the utilities, the gestures and the skill kinds. The
 * small functions above the binders stand where a member pointer alone would not do: they check a
 * downcast, convert a number, or copy a fixed set of colours to and from a vector. On a wrong type
 * or a wrong count they throw `ArgumentError` before anything is changed.
 */
#include "luabind/battle_api.h"

#include "battle/base_info.h"
#include "battle/battle.h"
#include "battle/battle_records.h"
#include "battle/comb.h"
#include "battle/level_info.h"
#include "battle/settings.h"
#include "battle/template_tables.h"
#include "battle/wave_info.h"
#include "engine/base/names.h"
#include "engine/script/binding.h"
#include "luabind/battle_gesture_api.h"
#include "luabind/delegate_factory.h"

#include <cstdint>
#include <vector>

namespace Tarn::LuaBind {

namespace {

using Engine::List;
using Engine::Ref;
using Engine::Script::ClassBuilder;
using Engine::Script::Module;
using namespace pell::ruk;

/// The handle of an entity: opaque to scripts, which only hold it and give it back.
void BindEntityHandles(lua_State* state) {
    // Only the class record comes back from here; the builder below adds the two metamethods to
    // that same record.
    Engine::Script::ClassInfo& info =
        Engine::Script::Detail::NewHiddenValueClass<Engine::Entity>(state, "Engine.Entity");
    // Lua compares userdata by identity unless `__eq` is set, so two userdata that hold the same
    // entity would otherwise count as different. `__tostring` shows both parts of the handle:
    // index 12 with version 3 gives "Entity(12:3)".
    ClassBuilder<Engine::Entity>(state, info)
        .Method("__eq", [](Engine::Entity a, Engine::Entity b) { return a == b; })
        .Method("__tostring",
                [](Engine::Entity entity) { return fmt::format("Entity({}:{})", entity.index, entity.version); });
}

/// The lists of the battle's records that have no list class: scripts hold them and give them back.
template <class T>
void BindOpaqueList(lua_State* state, std::string_view fullName) {
    // The returned class record is dropped because nothing is added to it: the list has a name and
    // a type, but no members bound here for reading its elements.
    Engine::Script::Detail::NewHiddenValueClass<List<T>>(state, fullName);
}

/// What the controller's variables and the settings records hand over without a table of their own.
void BindValuesWithoutTables(lua_State* state) {
    BindEntityHandles(state);
    // These two enums take their full dotted name, as no module is passed along. `SoldierType`,
    // `CombType` and the others bound with `BindEnum` get a module and a short name instead.
    Engine::Script::BindEnumWithoutTable<BattleState>(state, "pell.ruk.BattleState");
    Engine::Script::BindEnumWithoutTable<WeaponType>(state, "pell.ruk.WeaponType");
    // The template argument has to match how the record holds its elements: a list of `Ref` and a
    // list of `std::shared_ptr` are different C++ types, and registering one does nothing for the
    // other.
    BindOpaqueList<Ref<GateInfo>>(state, "Std.Collections.Generic.List_pell_ruk_GateInfo");
    BindOpaqueList<std::shared_ptr<UnlockedCombInfo>>(state, "Std.Collections.Generic.List_pell_ruk_UnlockedCombInfo");
    BindOpaqueList<std::shared_ptr<LevelWaveInfo>>(state, "Std.Collections.Generic.List_pell_ruk_LevelWaveInfo");
    BindOpaqueList<SoldierType>(state, "Std.Collections.Generic.List_pell_ruk_SoldierType");
}

/// A gate component, which scripts hold under the scene-component class.
Ref<GateInfo> AsGate(const Ref<Engine::SceneComponent>& component) {
    // An empty reference is passed on as an empty gate and is no error. The test also has to come
    // first, since the error path below dereferences `component`.
    if (!component) return nullptr;
    // The pointer form of `dynamic_cast` yields null on a mismatch instead of throwing
    // `std::bad_cast`, which leaves room for an error that names the object's real type.
    auto* gate = dynamic_cast<GateInfo*>(component.Get());
    if (!gate)
        throw Engine::ArgumentError("pell.ruk.GateInfo expected, got {}", Engine::FullTypeName(typeid(*component)));
    return Ref<GateInfo>(gate);
}

/// A script number as the level's seed: a negative number keeps the bits of its 32-bit signed form. Read as a number,
/// not through the unsigned conversion, which would hold it to its range.
void SetRandomSeed(LevelInfo& level, double seed) {
    // The step through a signed 64-bit integer matters: converting a negative double straight to
    // an unsigned type is undefined in C++, while the narrowing from 64 to 32 bits wraps modulo
    // 2^32. So -2 is stored as 4294967294, and 7 stays 7.
    level.randomSeed = static_cast<std::uint32_t>(Engine::ToInt<std::int64_t>(seed));
}

// The result is a copy, so changing an element of it leaves `Comb::colors` as it was. To change
// one colour, a script has to assign the whole set back, which goes through `SetCombColors`.
std::vector<Engine::Color> CombColors() {
    return {Comb::colors.begin(), Comb::colors.end()};
}

void SetCombColors(std::vector<Engine::Color> colors) {
    // `std::copy` writes through the target's iterators and never resizes it. With a target of 4
    // colours, 5 would run past its end and 3 would leave the last one old. The throw comes before
    // the first write, so a refused set changes nothing.
    if (colors.size() != Comb::colors.size()) {
        throw Engine::ArgumentError("Comb.colors takes {} colours, got {}", Comb::colors.size(), colors.size());
    }
    std::copy(colors.begin(), colors.end(), Comb::colors.begin());
}

/// `New` of the template table's value: it reads no arguments, since the table lives in static storage.
int NewSoldierFactory(lua_State* state) {
    // The lambda's result is the number of values left on the stack for Lua, here the one new
    // factory value. Arguments given to `New` stay unread and so raise no error.
    return Engine::Script::Guarded(state, [state] {
        Engine::Script::Stack<SoldierFactory>::Push(state, SoldierFactory{});
        return 1;
    });
}

// Members given one accessor, such as `LevelId`, `WaveTime` and `Energy`, have no setter bound;
// those with two run the native setter on assignment. The quoted names are the keys that scripts
// use, odd spellings such as `MonsterWarnning` included, so renaming one breaks its callers.
void BindController(const Module& ruk) {
    // The class is registered before the callback constructors are added under the same name.
    // `Instance` is a lambda that asks `Battle::Instance()` on each read, so no controller is
    // remembered by the binding.
    ruk.Class<Battle, Engine::SceneComponent>("Battle")
        .Method("AddComb", &Battle::AddComb)
        .Method("ChangeEnergy", &Battle::ChangeEnergy)
        .Method("Clean", &Battle::Clean)
        .Method("SwapToMainCamera", &Battle::SwapToMainCamera)
        .Method("SwapToOrthCamera", &Battle::SwapToOrthCamera)
        .Method("SwitchMainOrthCamera", &Battle::SwitchMainOrthCamera)
        .Method("GetCamera", &Battle::GetCamera)
        .Method("MonsterWarnning", &Battle::MonsterWarnning)
        .Method("StartBattle", &Battle::StartBattle)
        .Method("QuitBattle", &Battle::QuitBattle)
        .Method("GameOver", &Battle::GameOver)
        .Function("GetLevelPrefab", &Battle::GetLevelPrefab)
        .Method("LoadLevelMap", &Battle::LoadLevelMap)
        .Field("monsterPreview", &Battle::monsterPreview)
        .Field("team", &Battle::team)
        .Field("platforms", &Battle::platforms)
        .Field("combRange", &Battle::combRange)
        .Field("pimselCameraMove3D", &Battle::pimselCameraMove3D)
        .Field("mainCamera", &Battle::mainCamera)
        .Field("orthCamera", &Battle::orthCamera)
        .Field("cameraTR", &Battle::cameraTR)
        .Static("prefabRoot", &Battle::prefabRoot)
        .Field("OnUIEventDelegate", &Battle::OnUIEventDelegate)
        .Property("BattleState", &Battle::BattleState, &Battle::SetBattleState)
        .Property("LevelId", &Battle::LevelId)
        .Property("WaveTime", &Battle::WaveTime)
        .Property("WaveIndex", &Battle::WaveIndex, &Battle::SetWaveIndex)
        .Property("BattleTime", &Battle::BattleTime)
        .Property("Quit", &Battle::Quit, &Battle::SetQuit)
        .Property("QuitDirty", &Battle::QuitDirty, &Battle::SetQuitDirty)
        .Property("StartDirty", &Battle::StartDirty, &Battle::SetStartDirty)
        .Property("Pause", &Battle::Pause, &Battle::SetPause)
        .Property("LevelInfo", &Battle::LevelInfo)
        .Property("PlayerBaseInfo", &Battle::PlayerBaseInfo, &Battle::SetPlayerBaseInfo)
        .Property("Energy", &Battle::Energy)
        .StaticProperty("Instance", [] { return Battle::Instance(); });
    // The game-over callback's constructor, among the class's own functions.
    DelegateFactory::AddConstructors(ruk.Sub("Battle"));
}

void BindRecords(const Module& ruk) {
    // The constructor takes no arguments: a script makes the record first and then sets its three
    // fields.
    ruk.Class<UIEventInfo>("UIEventInfo")
        .Constructor<>()
        .Field("eventType", &UIEventInfo::eventType)
        .Field("floatValue", &UIEventInfo::floatValue)
        .Field("intValue", &UIEventInfo::intValue);
    // `New` is bound with `Raw` because `NewSoldierFactory` works on the Lua state itself, unlike
    // the typed functions before it.
    ruk.ValueType<SoldierFactory>("SoldierFactory")
        .Function("Init", &SoldierFactory::Init)
        .Function("AddPrefab", &SoldierFactory::AddPrefab)
        .Function("GetPrefab", &SoldierFactory::GetPrefab)
        .Function("IsReady", &SoldierFactory::IsReady)
        .Raw("New", NewSoldierFactory);
    // `foundAttack` and `sufferAttack` are properties, so assigning them runs their setters, while
    // the other members are bound directly as fields.
    ruk.Class<SoldierArrayInfo>("SoldierArrayInfo")
        .Constructor<>()
        .Field("soldierArrayId", &SoldierArrayInfo::soldierArrayId)
        .Field("soldierType", &SoldierArrayInfo::soldierType)
        .Field("count", &SoldierArrayInfo::count)
        .Field("center", &SoldierArrayInfo::center)
        .Field("wayPoints", &SoldierArrayInfo::wayPoints)
        .Field("positionDirty", &SoldierArrayInfo::positionDirty)
        .Field("team", &SoldierArrayInfo::team)
        .Field("soldierArrayTargetId", &SoldierArrayInfo::soldierArrayTargetId)
        .Field("hateDistance", &SoldierArrayInfo::hateDistance)
        .Field("sufferAttackIds", &SoldierArrayInfo::sufferAttackIds)
        .Property("foundAttack", &SoldierArrayInfo::foundAttack, &SoldierArrayInfo::SetFoundAttack)
        .Property("sufferAttack", &SoldierArrayInfo::sufferAttack, &SoldierArrayInfo::SetSufferAttack);
    // This enum gets a table of its own, so scripts can name its values, although a list of them
    // stays opaque.
    Engine::Script::BindEnum<SoldierType>(ruk, "SoldierType");
}

void BindLevel(const Module& ruk) {
    // The seed is read as a double, which holds each 32-bit value exactly; a script that writes -1
    // therefore reads back 4294967295, not -1. `AddGateInfo` needs its lambda to turn the scene
    // component that a script holds into a gate before the native call.
    ruk.Class<LevelInfo, Engine::SceneComponent>("LevelInfo")
        .Method("CleanBaseInfos", &LevelInfo::CleanBaseInfos)
        .Method("AddBaseInfo", &LevelInfo::AddBaseInfo)
        .Method("GetPlayerBaseInfo", &LevelInfo::GetPlayerBaseInfo)
        .Method("CleanGateInfos", &LevelInfo::CleanGateInfos)
        .Method("AddGateInfo",
                [](LevelInfo& level, const Ref<Engine::SceneComponent>& gate) { level.AddGateInfo(AsGate(gate)); })
        .Method("UpdateMonsterWeight", &LevelInfo::UpdateMonsterWeight)
        .Field("level", &LevelInfo::level)
        .Field("desc", &LevelInfo::desc)
        .Field("baseInfos", &LevelInfo::baseInfos)
        .Field("gateInfos", &LevelInfo::gateInfos)
        .Field("energy", &LevelInfo::energy)
        .Field("unlockedCombs", &LevelInfo::unlockedCombs)
        .Property(
            "randomSeed", [](const LevelInfo& level) { return static_cast<double>(level.randomSeed); }, &SetRandomSeed)
        .Field("levelWaveInfos", &LevelInfo::levelWaveInfos)
        .Field("playerCanSpawnSoldier", &LevelInfo::playerCanSpawnSoldier)
        .Field("monsterRandomWave", &LevelInfo::monsterRandomWave)
        .Field("unlockBigSkill", &LevelInfo::unlockBigSkill)
        .Field("unlockedMonsters", &LevelInfo::unlockedMonsters)
        .Field("configCrystalSpawnEnergy", &LevelInfo::configCrystalSpawnEnergy)
        .Field("crystalSpawnEnergyCount", &LevelInfo::crystalSpawnEnergyCount)
        .Field("crystalSpawnEnergyCoolingTime", &LevelInfo::crystalSpawnEnergyCoolingTime);
}

// Base classes come before the classes derived from them: `BaseInfo` before `PlayerBaseInfo`, and
// `Comb` before `SoldierComb`. Keep that order when adding a class.
void BindBasesAndCombs(const Module& ruk) {
    ruk.Class<BattleResultInfo>("BattleResultInfo")
        .Constructor<>()
        .Field("levelId", &BattleResultInfo::levelId)
        .Field("winTeam", &BattleResultInfo::winTeam)
        .Field("battleTime", &BattleResultInfo::battleTime);
    ruk.Class<BaseInfo, Engine::SceneComponent>("BaseInfo")
        .Field("teamType", &BaseInfo::teamType)
        .Field("position", &BaseInfo::position);
    // `LookAt` is overloaded, so its bare address would be ambiguous; the cast picks the overload
    // without parameters. `colors` belongs to the class and goes through the copying pair above,
    // while `totalHp` and `Hp` run the comb's own accessors.
    ruk.Class<Comb, Engine::SceneComponent>("Comb")
        .Method("ChangeColor", &Comb::ChangeColor)
        .Method("ResetColor", &Comb::ResetColor)
        .Method("LookAt", static_cast<void (Comb::*)()>(&Comb::LookAt))
        .Method("IsSoldier", &Comb::IsSoldier)
        .Method("ShowGainEnergy", &Comb::ShowGainEnergy)
        .StaticProperty("colors", &CombColors, &SetCombColors)
        .Field("combType", &Comb::combType)
        .Field("position", &Comb::position)
        .Field("entity", &Comb::entity)
        .Field("soldierArrayId", &Comb::soldierArrayId)
        .Field("isEnhanced", &Comb::isEnhanced)
        .Field("time", &Comb::time)
        .Property("totalHp", &Comb::totalHp, &Comb::SetTotalHp)
        .Property("Hp", &Comb::Hp, &Comb::SetHp);
    ruk.Class<SoldierComb, Comb>("SoldierComb").Field("spawnedCount", &SoldierComb::spawnedCount);
    ruk.Class<PlayerBaseInfo, BaseInfo>("PlayerBaseInfo")
        .Method("CleanCombs", &PlayerBaseInfo::CleanCombs)
        .Method("AddComb", &PlayerBaseInfo::AddComb)
        .Method("RemoveComb", &PlayerBaseInfo::RemoveComb)
        .Field("combs", &PlayerBaseInfo::combs);
}

void BindSettings(const Module& ruk) {
    // The settings records' base, the engine's class of data assets, until the engine module binds it itself.
    if (!Engine::Script::LuaState::Of(ruk.State()).FindClass(typeid(Engine::DataAsset))) {
        // No members are bound here; the class only has to exist before `CombSetting` and
        // `GlobalSetting` name it as their base. The lookup above goes by C++ type, so a class
        // already registered is left alone.
        Module(ruk.State(), "Engine").Class<Engine::DataAsset, Engine::Object>("DataAsset");
    }
    // The only constructor bound is the copying one, so a script needs an existing setting to make
    // another. `GlobalSetting` below is made without arguments.
    ruk.Class<CombSetting, Engine::DataAsset>("CombSetting")
        .Constructor<const CombSetting&>()
        .Field("combType", &CombSetting::combType)
        .Field("consumeEnergy", &CombSetting::consumeEnergy)
        .Field("combCategory", &CombSetting::combCategory)
        .Field("hp", &CombSetting::hp)
        .Field("spawnCoolingTime", &CombSetting::spawnCoolingTime)
        .Field("spawnCount", &CombSetting::spawnCount)
        .Field("spawnTime", &CombSetting::spawnTime)
        .Field("weaponType", &CombSetting::weaponType)
        .Field("combOpCd", &CombSetting::combOpCd);
    Engine::Script::BindEnum<CombType>(ruk, "CombType");
    Engine::Script::BindEnum<TeamType>(ruk, "TeamType");
    Engine::Script::BindEnum<CombCategory>(ruk, "CombCategory");
    // The keys repeat the native spelling, as in `bigSkillComsumeEnergy` and
    // `playerMosterSoldierPowerRatio`; scripts have to write them the same way.
    ruk.Class<GlobalSetting, Engine::DataAsset>("GlobalSetting")
        .Constructor<>()
        .Field("bigSkillComsumeEnergy", &GlobalSetting::bigSkillComsumeEnergy)
        .Field("channelMaxSpawnSoldier", &GlobalSetting::channelMaxSpawnSoldier)
        .Field("monsterIntervalWidth", &GlobalSetting::monsterIntervalWidth)
        .Field("monsterIntervalRatio", &GlobalSetting::monsterIntervalRatio)
        .Field("playerMosterSoldierPowerRatio", &GlobalSetting::playerMosterSoldierPowerRatio)
        .Field("channelMonsterWarnningDuration", &GlobalSetting::channelMonsterWarnningDuration)
        .Field("energyCountCdFactor", &GlobalSetting::energyCountCdFactor)
        .Field("violentMonsterCountThreshold", &GlobalSetting::violentMonsterCountThreshold)
        .Field("violentMonsterFactor", &GlobalSetting::violentMonsterFactor);
}

} // namespace

void BindBattleApi(const Module& ruk) {
    BindBattleTypes(ruk);
    BindBattleUtilities(ruk.Sub("utils"));
    // This call gets the battle module itself, not a sub-module, because `BindBattleGestures`
    // opens `pimsel` and `tools` on its own.
    BindBattleGestures(ruk);
    BindSkillTypes(ruk.Sub("components"));
}

void BindBattleTypes(const Module& ruk) {
    // It takes the bare state, since these types are entered in no module, and it runs first so
    // that they are known before the first battle class is bound.
    BindValuesWithoutTables(ruk.State());
    BindController(ruk);
    BindRecords(ruk);
    BindLevel(ruk);
    BindGuideMask(ruk);
    BindBasesAndCombs(ruk);
    BindSettings(ruk);
    BindScrollerList(ruk);
}

} // namespace Tarn::LuaBind
