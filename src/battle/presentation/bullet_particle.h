#pragma once

#include "battle/skill_effects.h"
#include "engine/scene/scene_component.h"

#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace pell::ruk {

/// The registry of bullet visuals, by id: a feeder on any thread adds, moves and retires records, and once a frame,
/// after the entity world has moved the bullets, the registry makes, moves and destroys the matching scene objects
/// from the templates of `bulletPrefabs`. A bullet type without a template shows nothing, and is logged once. One
/// lives in the battle scene and installs itself when it starts; its visuals go when it is destroyed. Each feeder call
/// and the whole frame pass hold `lockObject`; scene objects are touched only by the frame pass, on the main thread.
class BulletParticle final : public Engine::SceneComponent, public IBulletVisuals {
public:
    /// The template of one bullet type. A `scale` of (0, 0, 0) keeps the template's own.
    struct BulletPrefab {
        static void Describe(Engine::Description<BulletPrefab> prefab);

        Engine::Ref<Engine::SceneObject> prefab;
        components::BulletType bulletType = components::BulletType::Arrow;
        Engine::Vector3 scale{};
    };

    /// One bullet's visual.
    struct BulletInfo {
        int id = 0;
        components::BulletType bulletType = components::BulletType::Arrow;
        Engine::Ref<Engine::SceneObject> praticle; ///< None until the frame pass makes it.
        Engine::Vector3 position{};
        bool destroy = false; ///< Asked to retire.
        Engine::Quaternion quaternion = Engine::kNoRotation;
    };

    static void Describe(Engine::Description<BulletParticle> particle);

    static const Engine::Ref<BulletParticle>& Instance() { return bullteParticle; }

    /// A new record; ids start at 0. Any thread.
    int AddBullteParticle(components::BulletType bulletType, Engine::Vector3 position,
                          Engine::Quaternion rotation) override;

    /// Moves the record, when the id is known. Any thread.
    void SyncBullteParticle(int id, Engine::Vector3 position, Engine::Quaternion rotation) override;

    /// Retires the record at the next frame pass, when the id is known. Any thread.
    void DistroyParticle(int id) override;

    /// The first template of that type, or null.
    const BulletPrefab* GetPrefab(components::BulletType bulletType) const;

    /// The scene object of a record, or nothing: none yet, no template, or no such id.
    Engine::Ref<Engine::SceneObject> Visual(int id) const;
    int RecordCount() const;

    std::vector<BulletPrefab> bulletPrefabs;

protected:
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void Show(BulletInfo& bullet);

    static inline Engine::Ref<BulletParticle> bullteParticle;

    mutable std::recursive_mutex lockObject;
    int idIndex = 0;
    std::map<int, BulletInfo> praticles;
    std::set<components::BulletType> unshown_; ///< Types logged for want of a template.
};

} // namespace pell::ruk
