#pragma once

#include "battle/presentation/sound_effect_manager.h"
#include "battle/skill_effects.h"
#include "engine/render/material.h"
#include "engine/scene/scene_component.h"

#include <memory>
#include <mutex>
#include <vector>

namespace pell::ruk {

/// Turns the skill records of the battle systems into timed effects: laser beams that grow from their start to their
/// end in 0.2 s, cones of sector fire, and the blasts of the big skill and the turret with their sound. One lives in
/// the battle scene and installs itself when it starts; the template and material fields are set in the scene. The
/// list of records is guarded by one static lock, held by `AddSkill` and by the whole frame pass. Main thread.
class SkillUtil final : public Engine::SceneComponent, public ISkillEffects {
public:
    /// Seconds that a laser beam takes to reach its end.
    static constexpr float kLaserGrowTime = 0.2F;
    /// Width of a beam in world units.
    static constexpr float kLaserWidth = 3;
    static constexpr float kBigSkillBlastScale = 6;
    static constexpr float kTurretBlastScale = 2.4F;
    static constexpr const char* kBlastSound = "bigskill";

    static void Describe(Engine::Description<SkillUtil> util);

    /// Set when the component starts; nothing before, and again nothing once it is destroyed, which takes the effects
    /// that still show with it.
    static const Engine::Ref<SkillUtil>& Instance() { return instance; }

    /// Numbers the record (1, 2, 3 ... over the life of the process) and adds it to the list.
    void AddSkill(const std::shared_ptr<SkillInfo>& skill) override;

    /// Makes the effect object of a laser or sector record.
    void CreateSkill(SkillInfo& skill);

    /// The records that run now, in the order they came.
    std::vector<std::shared_ptr<SkillInfo>> Skills() const;

    Engine::Ref<Engine::Material> laserMaterial;
    Engine::Ref<Engine::SceneObject> bigSkillPrefab;
    Engine::Ref<Engine::SceneObject> laserStarPrefab;
    Engine::Ref<Engine::SceneObject> sectorFirePrefab;
    Engine::Ref<Engine::SceneObject> hammerPrefab; ///< Kept for the scene; no effect uses it.
    Engine::Ref<SoundEffectManager> soundEffectManager;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    /// Advances one record; true when it has ended.
    bool Step(SkillInfo& skill, float dt);
    void StepLaser(SkillInfo& skill, float effectTime);
    void StepSector(SkillInfo& skill, float effectTime);
    void StepBlast(SkillInfo& skill, float effectTime);
    void CreateLaser(SkillInfo& skill);
    void CreateSectorFire(SkillInfo& skill);
    void End(SkillInfo& skill);

    static inline std::recursive_mutex lockSkill;
    static inline Engine::Ref<SkillUtil> instance;
    static inline int skillId = 0;

    std::vector<std::shared_ptr<SkillInfo>> skills;
};

} // namespace pell::ruk
