/*
 * Keeps a locked map of bullet records and brings the scene into line with it once a frame.
 * Adding, syncing and retiring only write to records, so a feeder on another thread never touches
 * a scene object. OnLateUpdate first erases the retired records with their visuals, then passes
 * the rest to Show, which makes a visual or moves the one it has.
 */
#include "battle/presentation/bullet_particle.h"

#include "engine/base/log.h"
#include "engine/base/names.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"

namespace pell::ruk {

void BulletParticle::BulletPrefab::Describe(Engine::Description<BulletPrefab> prefab) {
    prefab.Field("prefab", &BulletPrefab::prefab)
        .Field("bulletType", &BulletPrefab::bulletType)
        .Field("scale", &BulletPrefab::scale);
}

void BulletParticle::Describe(Engine::Description<BulletParticle> particle) {
    particle.Base<Engine::SceneComponent>().Field("bulletPrefabs", &BulletParticle::bulletPrefabs);
}

int BulletParticle::AddBullteParticle(components::BulletType bulletType, Engine::Vector3 position,
                                      Engine::Quaternion rotation) {
    const std::scoped_lock lock(lockObject);
    // Ids only count up and are not handed out again after a removal, so a late call for a retired
    // bullet cannot hit a newer one.
    const int id = idIndex++;
    praticles.emplace(id, BulletInfo{id, bulletType, nullptr, position, false, rotation});
    return id;
}

void BulletParticle::SyncBullteParticle(int id, Engine::Vector3 position, Engine::Quaternion rotation) {
    const std::scoped_lock lock(lockObject);
    const auto found = praticles.find(id);
    // A sync may arrive after the frame pass has erased the record; it is dropped.
    if (found == praticles.end()) return;
    found->second.position = position;
    found->second.quaternion = rotation;
}

void BulletParticle::DistroyParticle(int id) {
    const std::scoped_lock lock(lockObject);
    // Only a mark, since the scene object must go on the main thread. A bullet added and retired
    // between two passes is erased before Show ever makes a visual for it.
    if (const auto found = praticles.find(id); found != praticles.end()) found->second.destroy = true;
}

const BulletParticle::BulletPrefab* BulletParticle::GetPrefab(components::BulletType bulletType) const {
    for (const BulletPrefab& entry : bulletPrefabs) {
        // The result points into `bulletPrefabs`, so it holds only until that vector changes. A
        // second entry of the same type is never reached.
        if (entry.bulletType == bulletType) return &entry;
    }
    return nullptr;
}

Engine::Ref<Engine::SceneObject> BulletParticle::Visual(int id) const {
    const std::scoped_lock lock(lockObject);
    const auto found = praticles.find(id);
    return found == praticles.end() ? nullptr : found->second.praticle;
}

int BulletParticle::RecordCount() const {
    const std::scoped_lock lock(lockObject);
    return static_cast<int>(praticles.size());
}

void BulletParticle::OnStart() {
    bullteParticle = this;
    IBulletVisuals::SetInstance(this);
}

// The visuals go with the scene that showed them.
void BulletParticle::OnDestroy() {
    {
        const std::scoped_lock lock(lockObject);
        // The map is emptied before the loop runs, so a lookup made while the visuals are going
        // finds no record.
        for (auto& [id, bullet] : std::exchange(praticles, {})) Engine::Destroy(bullet.praticle);
    }
    // If another registry has started since, it is the installed one and must stay so.
    if (bullteParticle.Get() != this) return;
    bullteParticle = nullptr;
    IBulletVisuals::SetInstance(nullptr);
}

void BulletParticle::OnLateUpdate() {
    const std::scoped_lock lock(lockObject);
    // Retired records go before the showing loop, so no visual is made or moved for a bullet that
    // is already over.
    std::erase_if(praticles, [](auto& entry) {
        const BulletInfo& bullet = entry.second;
        if (!bullet.destroy) return false;
        Engine::Destroy(bullet.praticle);
        return true;
    });
    for (auto& [id, bullet] : praticles) Show(bullet);
}

void BulletParticle::Show(BulletInfo& bullet) {
    // An existing visual only follows position and rotation; its scale was settled when it was
    // made.
    if (bullet.praticle) {
        const Engine::Ref<Engine::Transform> transform = bullet.praticle->GetTransform();
        transform->SetPosition(bullet.position);
        transform->SetRotation(bullet.quaternion);
        return;
    }
    const BulletPrefab* entry = GetPrefab(bullet.bulletType);
    if (!entry || !entry->prefab) {
        // The insert succeeds only the first time for a type, which limits the log to one line.
        // The record stays and is tried again each frame, so a template added later still brings
        // its bullets into view.
        if (unshown_.insert(bullet.bulletType).second) {
            Engine::Log::Warning("Bullets of type {} have no template and are not shown.",
                                 Engine::EnumName(bullet.bulletType));
        }
        return;
    }
    bullet.praticle = Engine::Instantiate(entry->prefab, bullet.position, bullet.quaternion);
    if (entry->scale != Engine::Vector3{}) bullet.praticle->GetTransform()->SetLocalScale(entry->scale);
}

} // namespace pell::ruk
