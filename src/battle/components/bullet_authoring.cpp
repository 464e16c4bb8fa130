/*
 * Turns authored bullet objects into entity components during conversion. A turret bullet takes
 * the whole plain bullet recipe first, then adds an area shape and a skill from the turret
 * weapon's settings. The spawn object works in two steps: it declares its three templates, and its
 * own conversion then looks up the entity of each and stores all three in one component.
 */
#include "battle/components/bullet_authoring.h"

#include "battle/components/components.h"
#include "battle/settings.h"
#include "engine/ecs/world.h"

using namespace pell::ruk;
using namespace pell::ruk::components;

namespace {

/// The presentation's billboard, which comes with the battle's effects; a bullet object that carries one is a quad.
bool CarriesBillboard(const Engine::SceneObject& object) {
    // The type is looked up by name, which spares this code a dependency on the presentation.
    // Until that type is registered, no bullet counts as a quad.
    const Engine::Type* billboard = Engine::Type::Find("BulletQuadBillboard");
    if (!billboard) return false;
    for (const Engine::Ref<Engine::SceneComponent>& component : object.Components()) {
        if (component && billboard->IsInstance(*component)) return true;
    }
    return false;
}

} // namespace

void BulletAuthoring::Convert(Engine::Entity entity, Engine::Conversion& conversion) {
    Engine::World& world = conversion.GetWorld();
    // The turret recipe runs through here as well, so its bullets also start as `Arrow`, with no
    // sender and no damage.
    world.AddComponent(entity, Bullet{Engine::Entity::Null(), 0, BulletType::Arrow});
    world.AddComponent(entity, PrefVelocity{{}, 20});
    world.AddComponent(entity, Velocity{});
    world.AddComponent(entity, GameUnitState{GameUnitStateType::kAttack});
    if (CarriesBillboard(*Owner())) world.AddComponent<BulletQuad>(entity);
}

void TurretBulletAuthoring::Convert(Engine::Entity entity, Engine::Conversion& conversion) {
    BulletAuthoring::Convert(entity, conversion);
    Engine::World& world = conversion.GetWorld();
    const WeaponSetting& weapon = *Setting::LoadWeaponSetting(WeaponType::kTurret);
    world.AddComponent(entity, RangeWeapon{weapon.rangeWeaponType, weapon.widthOrRadius, weapon.lengthOrAngle});
    // The two times both count from the start of the skill: a duration of 2 and a broken duration
    // of 0.5 are stored as 2 and 2.5.
    world.AddComponent(entity, Skill{{},
                                     0,
                                     weapon.widthOrRadius,
                                     weapon.skillDuration,
                                     weapon.skillDuration + weapon.skillBrokenDuration,
                                     0,
                                     weapon.skillType});
}

void SpawnPrefabAuthoring::Describe(Engine::Description<SpawnPrefabAuthoring> authoring) {
    authoring.Base<SceneComponent>()
        .Field("arrowPrefab", &SpawnPrefabAuthoring::arrowPrefab)
        .Field("turretBulletPrefab", &SpawnPrefabAuthoring::turretBulletPrefab)
        .Field("m60BulletPrefab", &SpawnPrefabAuthoring::m60BulletPrefab);
}

void SpawnPrefabAuthoring::DeclareReferencedTemplates(std::vector<Engine::Ref<Engine::SceneObject>>& templates) {
    // A template added to this component must be listed here as well as in `Convert`, which asks
    // for its entity.
    templates.push_back(arrowPrefab);
    templates.push_back(turretBulletPrefab);
    templates.push_back(m60BulletPrefab);
}

void SpawnPrefabAuthoring::Convert(Engine::Entity entity, Engine::Conversion& conversion) {
    conversion.GetWorld().AddComponent(
        entity, SpawnPrefab{conversion.GetPrimaryEntity(arrowPrefab), conversion.GetPrimaryEntity(turretBulletPrefab),
                            conversion.GetPrimaryEntity(m60BulletPrefab)});
}
