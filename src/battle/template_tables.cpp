/*
 * Keeps two process-wide tables of template entities, each indexed by the number of its enum
 * value. `Init` sizes a table with null entities, and both add methods write through `Store`, so
 * `Init` has to run first.
 */
#include "battle/template_tables.h"

#include "engine/ecs/world.h"

namespace pell::ruk {
namespace {

// Both table sizes rest on the named member having the highest value of its enum; a kind numbered
// above it gets no slot, and `Store` throws for it.
constexpr int kSoldierKinds = static_cast<int>(SoldierType::kRemotelyInfantry) + 1;
constexpr int kBulletKinds = static_cast<int>(components::BulletType::M60Bullet) + 1;

void Store(const Engine::List<Engine::Entity>& table, int index, Engine::Entity entity) {
    if (index < 0 || index >= table.Count()) Engine::ThrowIndexError(index, table.Items().size());
    table.Items()[static_cast<std::size_t>(index)] = entity;
}

} // namespace

void SoldierFactory::Init() {
    prefabs = Engine::List<Engine::Entity>(std::vector<Engine::Entity>(kSoldierKinds));
}

void SoldierFactory::AddPrefab(Engine::Entity prefab, SoldierType soldierType) {
    Store(prefabs, static_cast<int>(soldierType), prefab);
}

Engine::Entity SoldierFactory::GetPrefab(SoldierType soldierType) {
    return prefabs[static_cast<int>(soldierType)];
}

bool SoldierFactory::IsReady() {
    return prefabs && prefabs.Count() > 0 && !prefabs[0].IsNull();
}

void BulletFactory::Init() {
    prefabs = Engine::List<Engine::Entity>(std::vector<Engine::Entity>(kBulletKinds));
}

void BulletFactory::AddBulletPrefab(Engine::Entity prefab, components::BulletType bulletType) {
    Store(prefabs, static_cast<int>(bulletType), prefab);
}

Engine::List<Engine::Entity> BulletFactory::GetPrefabs() {
    return prefabs ? prefabs : Engine::List<Engine::Entity>::New();
}

void BulletFactory::DestroyBulletPrefab() {
    Engine::World* world = Engine::World::Default();
    for (Engine::Entity& prefab : prefabs.Items()) {
        if (world) world->DestroyEntity(prefab);
        // The slot is emptied even without a world, so no handle to a destroyed template stays in
        // the table.
        prefab = Engine::Entity::Null();
    }
}

} // namespace pell::ruk
