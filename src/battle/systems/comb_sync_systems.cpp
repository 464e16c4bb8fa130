/*
 * Carries entity state over to the comb objects in the scene, finding each object through the cell
 * position stored on its entity. Both systems do nothing while there is no current battle view,
 * and both loop with ForEach rather than a parallel job because they call scene objects.
 */
#include "battle/systems/comb_sync_systems.h"

#include "battle/area_util.h"
#include "battle/battle_view.h"
#include "battle/comb.h"
#include "battle/components/components.h"
#include "engine/ecs/world.h"

namespace pell::ruk::systems {

using namespace components;

void UpdateCombHpSystem::OnCreate() {
    combs_ = RegisterQuery(Engine::QueryDescription().All<HitPoint, CombComp>());
}

void UpdateCombHpSystem::OnUpdate() {
    if (!IBattleView::HasCurrent()) return;
    combs_.ForEach([](const HitPoint& hitPoint, const CombComp& cell) {
        if (const Engine::Ref<Comb> comb = utils::AreaUtil::GetComb(cell.position)) {
            comb->SetHp(static_cast<float>(hitPoint.value));
        }
    });
}

void WeaponSyncSystem::OnCreate() {
    aims_ = RegisterQuery(Engine::QueryDescription().All<WeaponCombComp, CombComp>());
}

void WeaponSyncSystem::OnUpdate() {
    if (!IBattleView::HasCurrent()) return;
    aims_.ForEach([](WeaponCombComp& aim, const CombComp& cell) {
        // A positive duration marks an aim as pending, so zero means there is nothing to show.
        if (aim.duration <= 0) return;
        const auto tower = utils::AreaUtil::GetComb(cell.position).As<WeaponDirectionComb>();
        if (!tower) return;
        tower->LookAt(aim.lookAt, aim.duration);
        // Clearing the duration makes the turn and the sound happen once per shot, not once per
        // frame.
        aim.duration = 0;
        tower->PlaySoundEffect();
    });
}

} // namespace pell::ruk::systems
