/*
 * Describes the fields of the four settings assets and loads those assets by path. Each loader
 * takes a fixed path, or joins a folder and an enum member's name, and passes it to one shared
 * helper. That helper asks a single resolver, held here and replaced through `SetSource`, and
 * casts the answer to the wanted type. Without a resolver a load gives null, so the source has to
 * be set before the first load whose result is needed.
 */
#include "battle/settings.h"

namespace pell::ruk {
namespace {

// The static is built on first use, so `SetSource` works even when it is called while other
// globals are still being initialised. `SetSource` and `Load` share this one slot through the
// returned reference.
Engine::Resolver& Source() {
    static Engine::Resolver source;
    return source;
}

// `T` is used twice: as the type the resolver is asked for, and in `As<T>`, which turns the
// general result into a typed reference. An empty resolver is tested for first because it cannot
// be called.
template <class T>
Engine::Ref<T> Load(std::string_view path) {
    const Engine::Resolver& source = Source();
    return source ? source(path, Engine::TypeOf<T>()).template As<T>() : nullptr;
}

} // namespace

void GlobalSetting::Describe(Engine::Description<GlobalSetting> setting) {
    // The names are plain text beside the member pointers: renaming a member makes the pointer
    // fail to compile, but the string keeps the old spelling until it is changed by hand.
    setting.Field("bigSkillComsumeEnergy", &GlobalSetting::bigSkillComsumeEnergy)
        .Field("channelMaxSpawnSoldier", &GlobalSetting::channelMaxSpawnSoldier)
        .Field("monsterIntervalWidth", &GlobalSetting::monsterIntervalWidth)
        .Field("monsterIntervalRatio", &GlobalSetting::monsterIntervalRatio)
        .Field("playerMosterSoldierPowerRatio", &GlobalSetting::playerMosterSoldierPowerRatio)
        .Field("channelMonsterWarnningDuration", &GlobalSetting::channelMonsterWarnningDuration)
        .Field("energyCountCdFactor", &GlobalSetting::energyCountCdFactor)
        .Field("violentMonsterCountThreshold", &GlobalSetting::violentMonsterCountThreshold)
        .Field("violentMonsterFactor", &GlobalSetting::violentMonsterFactor);
}

void CombSetting::Describe(Engine::Description<CombSetting> setting) {
    setting.Field("combType", &CombSetting::combType)
        .Field("consumeEnergy", &CombSetting::consumeEnergy)
        .Field("combCategory", &CombSetting::combCategory)
        .Field("hp", &CombSetting::hp)
        .Field("spawnCoolingTime", &CombSetting::spawnCoolingTime)
        .Field("spawnCount", &CombSetting::spawnCount)
        .Field("spawnTime", &CombSetting::spawnTime)
        .Field("weaponType", &CombSetting::weaponType)
        .Field("combOpCd", &CombSetting::combOpCd);
}

// The base class is not in the initialiser list, so the copy gets a default-constructed
// `DataAsset` and only the fields below. A new field has to be added here as well as in
// `Describe`, or copies silently keep its default.
CombSetting::CombSetting(const CombSetting& other)
    : combType(other.combType),
      consumeEnergy(other.consumeEnergy),
      combCategory(other.combCategory),
      hp(other.hp),
      spawnCoolingTime(other.spawnCoolingTime),
      spawnCount(other.spawnCount),
      spawnTime(other.spawnTime),
      weaponType(other.weaponType),
      combOpCd(other.combOpCd) {}

void SoldierSetting::Describe(Engine::Description<SoldierSetting> setting) {
    setting.Field("soldierType", &SoldierSetting::soldierType)
        .Field("weaponType", &SoldierSetting::weaponType)
        .Field("hp", &SoldierSetting::hp)
        .Field("speed", &SoldierSetting::speed)
        .Field("defense", &SoldierSetting::defense)
        .Field("rvoRadius", &SoldierSetting::rvoRadius)
        .Field("rvoMaxNeighbors", &SoldierSetting::rvoMaxNeighbors)
        .Field("rvoNeighborDist", &SoldierSetting::rvoNeighborDist)
        .Field("rvoTimeHorizon", &SoldierSetting::rvoTimeHorizon)
        .Field("rvoTimeHorizonObst", &SoldierSetting::rvoTimeHorizonObst)
        .Field("deathExistTime", &SoldierSetting::deathExistTime);
}

void WeaponSetting::Describe(Engine::Description<WeaponSetting> setting) {
    setting.Field("weaponType", &WeaponSetting::weaponType)
        .Field("weaponCategory", &WeaponSetting::weaponCategory)
        .Field("rangeWeaponType", &WeaponSetting::rangeWeaponType)
        .Field("widthOrRadius", &WeaponSetting::widthOrRadius)
        .Field("lengthOrAngle", &WeaponSetting::lengthOrAngle)
        .Field("damage", &WeaponSetting::damage)
        .Field("coolingTime", &WeaponSetting::coolingTime)
        .Field("attackTime", &WeaponSetting::attackTime)
        .Field("attackAllTime", &WeaponSetting::attackAllTime)
        .Field("attackDistance", &WeaponSetting::attackDistance)
        .Field("spawnBullet", &WeaponSetting::spawnBullet)
        .Field("bulletSpeed", &WeaponSetting::bulletSpeed)
        .Field("bulletType", &WeaponSetting::bulletType)
        .Field("skillType", &WeaponSetting::skillType)
        .Field("skillDuration", &WeaponSetting::skillDuration)
        .Field("skillBrokenDuration", &WeaponSetting::skillBrokenDuration);
}

Engine::Ref<GlobalSetting> Setting::LoadGlobalSetting() {
    return Load<GlobalSetting>("Setting/GlobalSetting");
}

Engine::Ref<CombSetting> Setting::LoadCombSetting(CombType type) {
    // The member name is part of the path, so renaming an enum member also changes which asset is
    // looked up.
    return Load<CombSetting>(AssetPath("Setting/CombSetting/", type));
}

Engine::Ref<SoldierSetting> Setting::LoadSoldierSetting(SoldierType type) {
    return Load<SoldierSetting>(AssetPath("Setting/SoldierSetting/", type));
}

Engine::Ref<WeaponSetting> Setting::LoadWeaponSetting(WeaponType type) {
    // For example, `WeaponType::kBigSkill` loads "Setting/WeaponSetting/kBigSkill".
    return Load<WeaponSetting>(AssetPath("Setting/WeaponSetting/", type));
}

void Setting::SetSource(Engine::Resolver source) {
    Source() = std::move(source);
}

} // namespace pell::ruk
