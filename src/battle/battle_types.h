#pragma once

// The enumerations that the whole battle shares: teams, kinds of soldier, comb and weapon, and the shapes of area hits.
// Their member names are also the last step of the settings asset paths, so they are part of the content.

namespace pell::ruk {

/// The side of a unit; also the value of its team component and of `BattleResultInfo::winTeam`.
enum class TeamType { kPlayer = 0, kMonster = 1 };

enum class SoldierType {
    kNone = 0,
    kHeavyCavalry = 1,
    kLightCavalry = 2,
    kShortInfantry = 3,
    kLongInfantry = 4,
    kRemotelyInfantry = 5,
};

/// The kinds of building. 1 to 5 are the barracks of the soldier kind with the same number.
enum class CombType {
    kNone = 0,
    kHeavyCavalry = 1,
    kLightCavalry = 2,
    kShortInfantry = 3,
    kLongInfantry = 4,
    kRemotelyInfantry = 5,
    kEnergy = 6,
    kFence = 7,
    kLaserTower = 8,
    kCrystalTower = 9,
    kTurret = 10,
    kSector = 11,
    kM60 = 12,
};

enum class CombCategory { kNormal = 0, kProp = 1, kBigSkill = 2 };

enum class WeaponType {
    kNone = 0,
    kShortSword = 1,
    kSpear = 2,
    kArrow = 3,
    kCrossbow = 4,
    kLaser = 5,
    kBigSkill = 6,
    kTurret = 7,
    kSector = 8,
    kM60 = 9,
};

enum class WeaponCategory { kMelee = 0, kRemotely = 1 };

struct CombTypeHelp {
    /// Whether the comb is a barracks: its value is one of the soldier kinds 1 to 5.
    static constexpr bool IsSoldier(CombType type) {
        const int value = static_cast<int>(type);
        return value >= static_cast<int>(SoldierType::kHeavyCavalry) &&
               value <= static_cast<int>(SoldierType::kRemotelyInfantry);
    }
};

} // namespace pell::ruk

namespace pell::ruk::components {

/// The shape that an area weapon strikes.
enum class RangeWeaponType { None = 0, Rectangle = 1, Circle = 2, Sector = 3 };

enum class BulletType { Arrow = 0, TurretBullet = 1, M60Bullet = 2 };

/// The effect that a weapon's hit shows.
enum class SkillType {
    kNone = 0,
    kLaser = 1,
    kBigSkill = 2,
    kTurret = 3,
    kSector = 4,
    kCreateComb = 5,
    kEnergyBroken = 6
};

} // namespace pell::ruk::components
