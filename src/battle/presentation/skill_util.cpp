/*
 * Runs each skill record on its own clock, from its delay through its effect to its removal.
 * `AddSkill` queues a record, `OnUpdate` passes it to `Step`, and `Step` picks the stage method by
 * skill type. The stage methods keep their state in the record: an empty `go` or `brokenGo` means
 * that the object is not made yet or already removed. `End` clears what is left, on expiry as well
 * as when the component is destroyed.
 */
#include "battle/presentation/skill_util.h"

#include "engine/base/log.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/time.h"

#include <algorithm>

namespace pell::ruk {
namespace {

using components::SkillType;

/// The forward axis of the world, which a sector cone takes as its up direction.
constexpr Engine::Vector3 kSectorUp{0, 0, 1};

} // namespace

void SkillUtil::Describe(Engine::Description<SkillUtil> util) {
    util.Base<Engine::SceneComponent>()
        .Field("laserMaterial", &SkillUtil::laserMaterial)
        .Field("bigSkillPrefab", &SkillUtil::bigSkillPrefab)
        .Field("laserStarPrefab", &SkillUtil::laserStarPrefab)
        .Field("sectorFirePrefab", &SkillUtil::sectorFirePrefab)
        .Field("hammerPrefab", &SkillUtil::hammerPrefab)
        .Field("soundEffectManager", &SkillUtil::soundEffectManager);
}

void SkillUtil::AddSkill(const std::shared_ptr<SkillInfo>& skill) {
    if (!skill) return;
    const std::scoped_lock lock(lockSkill);
    skillId += 1;
    skills.push_back(skill);
    skill->guid = skillId;
}

// Returns a copy of the list, so a caller can walk it without the lock; the records themselves
// stay shared with the frame pass.
std::vector<std::shared_ptr<SkillInfo>> SkillUtil::Skills() const {
    const std::scoped_lock lock(lockSkill);
    return skills;
}

void SkillUtil::OnStart() {
    instance = this;
    ISkillEffects::SetInstance(this);
}

// The effects go with the scene that showed them.
void SkillUtil::OnDestroy() {
    {
        const std::scoped_lock lock(lockSkill);
        for (const std::shared_ptr<SkillInfo>& skill : std::exchange(skills, {})) End(*skill);
    }
    // A component that started later may have taken over `instance`; it must then stay installed.
    if (instance.Get() != this) return;
    instance = nullptr;
    ISkillEffects::SetInstance(nullptr);
}

void SkillUtil::OnUpdate() {
    const std::scoped_lock lock(lockSkill);
    const float dt = Engine::Time::DeltaTime();
    // From the last record to the first, so that removals leave the records still to come in place.
    for (std::size_t i = skills.size(); i-- > 0;) {
        // The copied pointer keeps the record alive even if `skills` changes during the step.
        const std::shared_ptr<SkillInfo> skill = skills[i];
        if (Step(*skill, dt)) skills.erase(skills.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The clock includes the delay: with a `delay` of 0.5, a `time` of 0.6 gives an `effectTime` of
// 0.1, and a negative value means that the record still waits. `brokenDuration` alone decides when
// a record ends, whatever its type.
bool SkillUtil::Step(SkillInfo& skill, float dt) {
    skill.time += dt;
    const float effectTime = skill.time - skill.delay;
    switch (skill.skillType) {
    case SkillType::kLaser:
        StepLaser(skill, effectTime);
        break;
    case SkillType::kSector:
        StepSector(skill, effectTime);
        break;
    case SkillType::kBigSkill:
    case SkillType::kTurret:
        StepBlast(skill, effectTime);
        break;
    default:
        break;
    }
    if (effectTime < skill.brokenDuration) return false;
    End(skill);
    return true;
}

// Creates the beam within the growth window, stretches it from the next update on and removes it
// after `duration`. Removal can't happen before the window has closed, so a removed beam is not
// made again. At an `effectTime` of 0.1 the end lies at 0.1 / 0.2, half the way.
void SkillUtil::StepLaser(SkillInfo& skill, float effectTime) {
    if (effectTime > 0 && effectTime < kLaserGrowTime && !skill.go) {
        CreateSkill(skill);
    } else if (effectTime < kLaserGrowTime && skill.go) {
        const Engine::Vector3 end = skill.from + (skill.to - skill.from) * std::min(1.0F, effectTime / kLaserGrowTime);
        if (const Engine::Ref<Engine::LineRenderer> line = skill.go->GetComponent<Engine::LineRenderer>()) {
            line->SetPosition(0, skill.from);
            line->SetPosition(1, end);
        }
        if (skill.endGo) skill.endGo->GetTransform()->SetPosition(end);
    } else if (effectTime >= skill.duration && skill.go) {
        Engine::Destroy(skill.go);
        skill.go = nullptr;
    }
}

// A cone is made only before its `duration`: once removed it stays away for the rest of the record's life.
void SkillUtil::StepSector(SkillInfo& skill, float effectTime) {
    if (effectTime >= 0 && effectTime < skill.duration && !skill.go) {
        CreateSkill(skill);
    } else if (effectTime >= skill.duration && skill.go) {
        Engine::Destroy(skill.go);
        skill.go = nullptr;
    }
}

// The blast is made at the first update past the delay, and `brokenGo` then blocks a second one
// until `End`; `duration` plays no part here.
void SkillUtil::StepBlast(SkillInfo& skill, float effectTime) {
    if (effectTime < 0 || skill.brokenGo || !bigSkillPrefab) return;
    const float scale = skill.skillType == SkillType::kBigSkill ? kBigSkillBlastScale : kTurretBlastScale;
    skill.brokenGo = Engine::Instantiate(bigSkillPrefab);
    const Engine::Ref<Engine::Transform> transform = skill.brokenGo->GetTransform();
    transform->SetLocalScale(Engine::Vector3(scale));
    transform->SetPosition(skill.to);
    const Engine::Ref<Engine::AudioSource> source = skill.brokenGo->GetComponent<Engine::AudioSource>();
    if (soundEffectManager && source) soundEffectManager->PlaySoundEffect(kBlastSound, source);
}

void SkillUtil::End(SkillInfo& skill) {
    if (skill.brokenGo) {
        const Engine::Ref<Engine::AudioSource> source = skill.brokenGo->GetComponent<Engine::AudioSource>();
        // The sound manager has to let go of the source while it still exists, so the object is
        // destroyed only afterwards.
        if (soundEffectManager && source) soundEffectManager->OnAudioDestroy(kBlastSound, source);
        Engine::Destroy(skill.brokenGo);
        skill.brokenGo = nullptr;
    }
    if (skill.go) {
        Engine::Destroy(skill.go);
        skill.go = nullptr;
    }
}

void SkillUtil::CreateSkill(SkillInfo& skill) {
    switch (skill.skillType) {
    case SkillType::kLaser:
        CreateLaser(skill);
        break;
    case SkillType::kSector:
        CreateSectorFire(skill);
        break;
    default:
        break;
    }
}

void SkillUtil::CreateLaser(SkillInfo& skill) {
    const Engine::Ref<Engine::SceneObject> laser = Engine::SceneObject::New("Laser");
    const Engine::Ref<Engine::LineRenderer> line = laser->AddComponent<Engine::LineRenderer>();
    line->material = laserMaterial;
    line->widthMultiplier = kLaserWidth;
    line->SetPositionCount(2);
    line->SetPosition(0, skill.from);
    line->SetPosition(1, skill.from);
    if (laserStarPrefab) {
        const Engine::Ref<Engine::Transform> parent = laser->GetTransform();
        // The first star is kept in `endGo` and travels with the tip, while the second stays at
        // the start. Both are children of the beam and go with it.
        skill.endGo = Engine::Instantiate(laserStarPrefab, skill.from, Engine::kNoRotation, parent);
        Engine::Instantiate(laserStarPrefab, skill.from, Engine::kNoRotation, parent);
    }
    skill.go = laser;
}

void SkillUtil::CreateSectorFire(SkillInfo& skill) {
    if (!sectorFirePrefab) return;
    const Engine::Ref<Engine::SceneObject> fire = Engine::Instantiate(sectorFirePrefab);
    const Engine::Ref<Engine::Transform> transform = fire->GetTransform();
    transform->SetPosition(skill.from);
    transform->SetRotation(Engine::LookRotation(skill.to - skill.from, kSectorUp));
    // Stored before the particle check, so that a cone without a particle system is still removed
    // in time and not made again at the next update.
    skill.go = fire;
    const Engine::Ref<Engine::ParticleSystem> particles = fire->GetComponent<Engine::ParticleSystem>();
    if (!particles) {
        Engine::Log::Warning("The sector fire \"{}\" has no particle system.", fire->Name());
        return;
    }
    particles->Stop();
    particles->shape.angle = skill.anlge / 2;
    // Particles cover `rangeRadius` in half the duration: a radius of 10 over 2 s gives a speed of
    // 10 and a lifetime of 1 s. `StepSector` asks for a cone only while 0 <= `effectTime` <
    // `duration`, so the divisor is above 0 there.
    particles->startSpeed = 2 * skill.rangeRadius / skill.duration;
    // That is half the duration; a cone of no reach still lives that long rather than for 0 / 0 seconds.
    particles->startLifetime =
        particles->startSpeed > 0 ? skill.rangeRadius / particles->startSpeed : skill.duration / 2;
    particles->Play();
}

} // namespace pell::ruk
