#pragma once

#include "battle/battle_types.h"
#include "engine/base/type.h"

#include <string>

// The battle's tuning numbers: settings assets authored with the content, one per kind, and never changed by code.

namespace pell::ruk {

class GlobalSetting : public Engine::DataAsset {
public:
    static void Describe(Engine::Description<GlobalSetting> setting);

    /// No battle code reads it.
    int bigSkillComsumeEnergy = 0;
    /// A barracks spawns only while its army has fewer living soldiers than this.
    int channelMaxSpawnSoldier = 0;
    /// The spacing of monsters in a spawned group.
    float monsterIntervalWidth = 0;
    /// The row spacing of that group, in spacings.
    float monsterIntervalRatio = 0;
    /// The factor on the hit points and damage of player soldiers.
    float playerMosterSoldierPowerRatio = 0;
    /// Seconds that a monster warning stays on screen.
    float channelMonsterWarnningDuration = 0;
    /// No battle code reads it.
    float energyCountCdFactor = 0;
    /// The monsters become enraged only while at most this many are alive.
    int violentMonsterCountThreshold = 0;
    float violentMonsterFactor = 0;
};

class CombSetting : public Engine::DataAsset {
public:
    static void Describe(Engine::Description<CombSetting> setting);

    CombSetting() = default;
    CombSetting(const CombSetting& other);
    CombSetting& operator=(const CombSetting&) = delete;

    CombType combType = CombType::kNone;
    int consumeEnergy = 0;
    CombCategory combCategory = CombCategory::kNormal;
    int hp = 0;
    /// Seconds. A barracks rests this long after a spawn phase; an energy comb produces once in this time.
    float spawnCoolingTime = 0;
    /// Soldiers per spawn phase of a barracks, or the energy of one production.
    int spawnCount = 0;
    /// Seconds of a spawn phase, over which its soldiers appear at even steps.
    float spawnTime = 0;
    /// `kNone` for an unarmed comb.
    WeaponType weaponType = WeaponType::kNone;
    /// Seconds of the comb's operation cool-down.
    float combOpCd = 0;
};

class SoldierSetting : public Engine::DataAsset {
public:
    static void Describe(Engine::Description<SoldierSetting> setting);

    SoldierType soldierType = SoldierType::kNone;
    WeaponType weaponType = WeaponType::kNone;
    /// Before the power ratio.
    int hp = 100;
    float speed = 10;
    int defense = 0;
    /// The avoidance radius, which also adds to the weapon's reach.
    float rvoRadius = 1;
    int rvoMaxNeighbors = 10;
    int rvoNeighborDist = 30;
    /// Seconds that avoidance looks ahead, against agents and against obstacles.
    float rvoTimeHorizon = 10;
    float rvoTimeHorizonObst = 5;
    /// Seconds that a dead soldier stays.
    float deathExistTime = 2;
};

class WeaponSetting : public Engine::DataAsset {
public:
    static void Describe(Engine::Description<WeaponSetting> setting);

    /// Also the name of its sound effect.
    WeaponType weaponType = WeaponType::kNone;
    WeaponCategory weaponCategory = WeaponCategory::kMelee;
    components::RangeWeaponType rangeWeaponType = components::RangeWeaponType::None;
    /// A rectangle's width, or a circle's or sector's radius; also the skill's range radius.
    float widthOrRadius = 0;
    /// A rectangle's length, or a sector's angle in degrees.
    float lengthOrAngle = 0;
    int damage = 0;
    /// Seconds of cool-down after an attack.
    float coolingTime = 0;
    /// The second of the attack at which the hit lands.
    float attackTime = 0;
    /// Seconds of the whole attack.
    float attackAllTime = 0;
    float attackDistance = 0;
    /// Whether a comb's weapon fires bullets instead of striking an area.
    bool spawnBullet = false;
    float bulletSpeed = 0;
    components::BulletType bulletType = components::BulletType::Arrow;
    components::SkillType skillType = components::SkillType::kNone;
    /// Seconds of the skill effect, and then of its breaking phase.
    float skillDuration = 0;
    float skillBrokenDuration = 0;
};

/// Loads the settings assets from the built-in resources folder, anew on every call; nothing when there is no asset of
/// that type at the path. Holds no cache. Main thread only.
class Setting {
public:
    /// "Setting/GlobalSetting"
    static Engine::Ref<GlobalSetting> LoadGlobalSetting();

    /// "Setting/CombSetting/" and the member's name, such as "kM60"; a value that is no member gives its digits.
    static Engine::Ref<CombSetting> LoadCombSetting(CombType type);
    static Engine::Ref<SoldierSetting> LoadSoldierSetting(SoldierType type);
    static Engine::Ref<WeaponSetting> LoadWeaponSetting(WeaponType type);

    /// The path of the asset of a kind: the folder and the member name.
    template <class Enum>
    static std::string AssetPath(std::string_view folder, Enum type) {
        return std::string(folder) + Engine::EnumName(type);
    }

    /// Where the assets come from: a function that loads an object of a type from a path of the built-in resources
    /// folder, or gives nothing. The application sets it at start-up; until then every load gives nothing.
    static void SetSource(Engine::Resolver source);
};

} // namespace pell::ruk
