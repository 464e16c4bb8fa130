/*
 * Drains the queued requests into the hit buffer held by the entity that `rangeWeaponQuery_`
 * matches. `AddSkill` only appends to the list, and `OnUpdate` returns at once when it is empty.
 * Otherwise `Enqueue` adds one circular hit per recognised request, in the order they were queued.
 */
#include "battle/systems/skill_input_system.h"

#include "battle/area_util.h"
#include "battle/components/components.h"
#include "battle/settings.h"
#include "engine/base/scope_exit.h"
#include "engine/ecs/world.h"

namespace pell::ruk::systems {

using namespace components;

namespace {

/// The time a comb's landing and a broken energy comb start with, in seconds.
constexpr float kLandingHitTime = 0.1F;

} // namespace

void SkillInputSystem::AddSkill(SkillType skillType, Engine::Vector3 position, Engine::Vector3 direction, int damage) {
    skillInfos.push_back({skillType, position, direction, damage});
}

void SkillInputSystem::OnCreate() {
    rangeWeaponQuery_ = RegisterQuery(Engine::QueryDescription().All<RangeWeaponEntity>());
    bigSkillQuery_ = RegisterQuery(Engine::QueryDescription().All<BigSkill>());
}

void SkillInputSystem::OnUpdate() {
    if (skillInfos.empty()) return;
    // The guard empties the list when the update ends, after `Enqueue` has read it by reference.
    // It also does so if `Enqueue` throws, so a request is not tried twice.
    const Engine::ScopeExit emptied([this] { skillInfos.clear(); });
    Enqueue();
}

void SkillInputSystem::Enqueue() {
    Engine::World& world = GetWorld();
    const Engine::Buffer<RangeWeaponHitInfo> hits =
        world.GetBuffer<RangeWeaponHitInfo>(rangeWeaponQuery_.GetSingletonEntity());
    const float combRadius = utils::AreaUtil::combRadius;
    for (const SkillInfo& request : skillInfos) {
        RangeWeaponHitInfo hit;
        hit.position = request.position;
        hit.direction = request.direction;
        hit.weaponType = RangeWeaponType::Circle;
        switch (request.skillType) {
        case SkillType::kBigSkill: {
            const Engine::Entity bigSkill = bigSkillQuery_.GetSingletonEntity();
            const WeaponSetting& setting = *Setting::LoadWeaponSetting(WeaponType::kBigSkill);
            // The big skill ignores `request.damage` and takes its damage from the settings. It is
            // the only kind here that names an attacker, and it sets `delay` where the comb kinds
            // set `time`.
            hit.damage = setting.damage;
            hit.attacker = bigSkill;
            hit.widthOrRadius = world.GetComponent<RangeWeapon>(bigSkill).widthOrRadius;
            hit.delay = setting.attackTime;
            break;
        }
        case SkillType::kCreateComb:
            hit.damage = request.damage;
            hit.widthOrRadius = combRadius;
            hit.time = kLandingHitTime;
            break;
        case SkillType::kEnergyBroken:
            hit.damage = request.damage;
            hit.widthOrRadius = 2 * combRadius;
            hit.time = kLandingHitTime;
            break;
        default:
            // This continues the loop over the requests, not just the switch, so no hit is added.
            continue;
        }
        hits.Add(hit);
    }
}

} // namespace pell::ruk::systems
