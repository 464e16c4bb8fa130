/*
 * Walks every queued hit each frame and turns those of skilled attackers into effect descriptions
 * for `ISkillEffects`. `OnUpdate` does the filtering and `MakeEffect` the geometry; without an
 * effects instance the frame is skipped.
 */
#include "battle/systems/skill_system.h"

#include "battle/components/components.h"
#include "battle/skill_effects.h"
#include "engine/ecs/world.h"

namespace pell::ruk::systems {
namespace {

using namespace components;

/// Rectangle effects run this far above the ground.
constexpr Engine::Vector3 kRectangleLift{0, 2, 0};

// The weapon type decides how the hit's two size fields are read: a rectangle uses `lengthOrAngle`
// as its length, a sector uses it as its angle and `widthOrRadius` as its reach. A rectangle at
// the origin with direction (1, 0, 0) and length 5 runs from (0, 2, 0) to (5, 2, 0). Other types
// give null, which the caller drops.
std::shared_ptr<SkillInfo> MakeEffect(const RangeWeaponHitInfo& hit, const Skill& skill) {
    auto effect = std::make_shared<SkillInfo>();
    effect->skillType = skill.skillType;
    effect->duration = skill.duration;
    effect->brokenDuration = skill.brokenDuration;
    effect->delay = skill.delay;
    switch (hit.weaponType) {
    case RangeWeaponType::Rectangle:
        effect->from = hit.position + kRectangleLift;
        effect->to = hit.position + hit.direction * hit.lengthOrAngle + kRectangleLift;
        effect->rangeRadius = skill.rangeRadius;
        return effect;
    case RangeWeaponType::Circle:
        effect->from = hit.position;
        effect->to = hit.position;
        effect->rangeRadius = skill.rangeRadius;
        return effect;
    case RangeWeaponType::Sector:
        effect->from = hit.position;
        effect->to = hit.position + hit.direction * hit.widthOrRadius;
        effect->rangeRadius = hit.widthOrRadius;
        effect->anlge = hit.lengthOrAngle;
        return effect;
    default:
        return nullptr;
    }
}

} // namespace

void SkillSystem::OnCreate() {
    hitInfos_ = RegisterQuery(Engine::QueryDescription().All<RangeWeaponHitInfo>());
}

void SkillSystem::OnUpdate() {
    ISkillEffects* effects = ISkillEffects::Instance();
    if (!effects) return;
    const Engine::ComponentLookup<Skill> skills = GetWorld().Lookup<Skill>();
    hitInfos_.ForEach([&](Engine::Buffer<RangeWeaponHitInfo> queue) {
        for (const RangeWeaponHitInfo& hit : queue) {
            // Only a hit whose time is exactly zero is shown. The comb hits from
            // `SkillInputSystem` start at 0.1 and are passed over here.
            if (hit.time != 0) continue;
            const Skill* skill = skills.TryGet(hit.attacker);
            if (!skill) continue;
            if (std::shared_ptr<SkillInfo> effect = MakeEffect(hit, *skill)) effects->AddSkill(effect);
        }
    });
}

} // namespace pell::ruk::systems
