#pragma once

#include "battle/battle_types.h"
#include "engine/base/math.h"
#include "engine/scene/scene_object.h"

#include <memory>

// What the battle systems hand to the scene-side effects: skill effects, bullet visuals and debug lines. The effect
// components implement these interfaces and install themselves when they start; without one, the systems that feed
// it hand nothing over.

namespace pell::ruk {

/// One skill effect to show: where it runs from and to, for how long, and how it breaks up.
class SkillInfo {
public:
    components::SkillType skillType = components::SkillType::kNone;
    Engine::Vector3 from{};
    Engine::Vector3 to{};
    Engine::Ref<Engine::SceneObject> go;
    float duration = 0;
    float time = 0;
    Engine::Ref<Engine::SceneObject> endGo;
    int guid = 0;
    float brokenDuration = 0;
    Engine::Ref<Engine::SceneObject> brokenGo;
    Engine::Vector3 preBrokenPos{};
    float delay = 0;
    float rangeRadius = 0;
    float anlge = 0;
};

/// The list of skill effects; main thread.
class ISkillEffects {
public:
    virtual ~ISkillEffects() = default;

    /// Adds the effect under the list's lock and numbers it in `guid`.
    virtual void AddSkill(const std::shared_ptr<SkillInfo>& skill) = 0;

    static ISkillEffects* Instance() { return instance; }
    static void SetInstance(ISkillEffects* effects) { instance = effects; }

private:
    static inline ISkillEffects* instance = nullptr;
};

/// The registry of bullet visuals. Each of the three calls takes the registry's lock. Called from job workers.
class IBulletVisuals {
public:
    virtual ~IBulletVisuals() = default;
    virtual int AddBullteParticle(components::BulletType bulletType, Engine::Vector3 position,
                                  Engine::Quaternion rotation) = 0;
    virtual void SyncBullteParticle(int id, Engine::Vector3 position, Engine::Quaternion rotation) = 0;
    virtual void DistroyParticle(int id) = 0;

    static IBulletVisuals* Instance() { return instance; }
    static void SetInstance(IBulletVisuals* visuals) { instance = visuals; }

private:
    static inline IBulletVisuals* instance = nullptr;
};

/// Lines drawn for one frame, for looking into the simulation; main thread.
class IDebugLines {
public:
    virtual ~IDebugLines() = default;
    virtual void DrawLine(Engine::Vector3 from, Engine::Vector3 to, Engine::Color color) = 0;

    static IDebugLines* Instance() { return instance; }
    static void SetInstance(IDebugLines* lines) { instance = lines; }

private:
    static inline IDebugLines* instance = nullptr;
};

} // namespace pell::ruk
