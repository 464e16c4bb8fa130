/*
 * Turns a placed comb into a battle entity. `Convert` takes the comb type from the `Comb` on the
 * parent object, loads the settings of that type and adds the hit points, avoidance disc and,
 * where they apply, energy and weapon components. Data also flows back: the `Comb` receives the
 * entity, the army id and its starting hit points.
 */
#include "battle/components/comb_authoring.h"

#include "battle/area_util.h"
#include "battle/battle.h"
#include "battle/comb.h"
#include "battle/components/components.h"
#include "battle/settings.h"
#include "engine/ecs/world.h"

#include <bit>

using namespace pell::ruk;
using namespace pell::ruk::components;

namespace {

/// The float one step below 0.8, by which an enhanced weapon's cooling is multiplied.
constexpr float kEnhancedCooling = std::bit_cast<float>(0x3F4CCCCCU);
constexpr float kEnhancedM60Damage = 1.2F;
// A factor on `AreaUtil::combRadius`, used in place of the object's own scale; it is not a length
// in world units.
constexpr float kCrystalTowerRadius = 2.5F;

struct Production {
    int count = 0;
    float coolingTime = 0;
};

/// The crystal tower produces what its level says when the level says so, else what its settings say.
Production EnergyOf(CombType type, const CombSetting& setting) {
    if (type == CombType::kCrystalTower && Battle::Instance() && Battle::Instance()->LevelInfo()) {
        const LevelInfo& level = *Battle::Instance()->LevelInfo();
        // A level that sets its own energy wins even with a count of 0, in which case `AddEnergy`
        // gives the tower no `CombEnergy`.
        if (level.configCrystalSpawnEnergy) return {level.crystalSpawnEnergyCount, level.crystalSpawnEnergyCoolingTime};
    }
    return {setting.spawnCount, setting.spawnCoolingTime};
}

void AddEnergy(Engine::World& world, Engine::Entity entity, CombType type, const CombSetting& setting) {
    if (type != CombType::kCrystalTower && type != CombType::kEnergy) return;
    const Production production = EnergyOf(type, setting);
    if (production.count > 0) world.AddComponent(entity, CombEnergy{production.count, production.coolingTime, 0});
    // Added whatever the count, since the end of the battle hangs on this marker and not on
    // energy.
    if (type == CombType::kCrystalTower) world.AddComponent<CrystalTower>(entity);
}

void AddWeapon(Engine::World& world, Engine::Entity entity, const WeaponSetting& weapon, bool isEnhanced) {
    if (weapon.spawnBullet) {
        world.AddComponent(entity, RemotelyWeapon{weapon.bulletType, weapon.bulletSpeed});
    } else {
        world.AddComponent(entity, RangeWeapon{weapon.rangeWeaponType, weapon.widthOrRadius, weapon.lengthOrAngle});
        if (weapon.skillType != SkillType::kNone) {
            // The broken duration is stored as a sum: a `skillDuration` of 0.5 and a
            // `skillBrokenDuration` of 2 give 2.5.
            world.AddComponent(entity, Skill{{},
                                             0,
                                             weapon.widthOrRadius,
                                             weapon.skillDuration,
                                             weapon.skillBrokenDuration + weapon.skillDuration,
                                             0,
                                             weapon.skillType});
        }
    }
    int damage = weapon.damage;
    float cooling = weapon.coolingTime;
    // The boost goes to one figure, never both: an M60 with damage 7 gets 8.4, cut to 8, and keeps
    // its cooling, while another weapon with 2 seconds of cooling drops to just under 1.6 and
    // keeps its damage.
    if (isEnhanced) {
        if (weapon.weaponType == WeaponType::kM60) {
            const float enhanced = static_cast<float>(damage) * kEnhancedM60Damage;
            damage = Engine::ToInt(enhanced);
        } else {
            cooling *= kEnhancedCooling;
        }
    }
    world.AddComponent(entity,
                       Weapon{damage, 0, weapon.attackTime, weapon.attackAllTime, cooling, weapon.attackDistance});
}

} // namespace

void CombAuthoring::Describe(Engine::Description<CombAuthoring> authoring) {
    authoring.Base<CombPropAuthoring>().Field("isEnhanced", &CombAuthoring::isEnhanced);
}

void CombAuthoring::Convert(Engine::Entity entity, Engine::Conversion& conversion) {
    Engine::World& world = conversion.GetWorld();
    const Engine::Ref<Engine::Transform> transform = GetTransform();
    const Engine::Vector3 position = transform->Position();
    const Engine::Ref<Engine::SceneObject> parent = Owner()->Parent();
    // Checked before the first component is added, because the type, and with it all the settings,
    // comes from the parent.
    if (!parent) throw Engine::NullReferenceError("The comb entity {} has no comb above it", Owner()->Name());
    Comb& comb = *parent->GetComponent<Comb>();
    comb.entity = entity;

    world.AddComponent(entity, Invincible{0, 0.5F});
    const CombSetting& setting = *Setting::LoadCombSetting(comb.combType);
    world.AddComponent(entity, HitReceiver{0, 0, 0});
    world.AddComponent(entity, HitPoint{setting.hp});
    comb.soldierArrayId = soldierArrayId;
    world.AddComponent(entity, SoldierArray{soldierArrayId});
    comb.SetTotalHp(static_cast<float>(setting.hp));
    comb.SetHp(static_cast<float>(setting.hp));
    world.AddComponent(entity, CombComp{utils::AreaUtil::GetCombIndex(position)});
    world.AddComponent(entity, DeathExistTime{0});
    world.AddComponent(entity, Velocity{});
    // Other combs scale their disc by the world x scale alone, so a comb scaled to 1.5 gets 1.5
    // times `combRadius`.
    const float scale = comb.combType == CombType::kCrystalTower ? kCrystalTowerRadius : transform->WorldScale().x;
    world.AddComponent(entity, RvoAgent{0, 0, utils::AreaUtil::combRadius * scale, 0, 0});
    world.AddComponent<HitDamage>(entity);
    AddEnergy(world, entity, comb.combType, setting);
    // A comb without a weapon ends here, with no target, aim or unit state. Whatever an unarmed
    // comb needs, such as its energy, has to be added above this line.
    if (setting.weaponType == WeaponType::kNone) return;

    AddWeapon(world, entity, *Setting::LoadWeaponSetting(setting.weaponType), isEnhanced);
    world.AddComponent(entity, Hate{});
    // The aim starts at the comb's own position.
    world.AddComponent(entity, TargetPosition{position});
    world.AddComponent(entity, GameUnitState{GameUnitStateType::kIdel});
    // The class of the parent's `Comb` decides this, not the weapon settings.
    if (dynamic_cast<WeaponDirectionComb*>(&comb)) world.AddComponent(entity, WeaponCombComp{});
}
