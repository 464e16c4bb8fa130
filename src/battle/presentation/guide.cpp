/*
 * On start, makes one effect at each fire point and launches it at the target.
 */
#include "battle/presentation/guide.h"

#include "engine/scene/projectile_mover.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"

namespace pell::ruk {

void Guide::Describe(Engine::Description<Guide> guide) {
    guide.Base<Engine::SceneComponent>()
        .Field("vfxPrefab", &Guide::vfxPrefab)
        .Field("target", &Guide::target)
        .Field("firePoints", &Guide::firePoints);
}

void Guide::OnStart() {
    if (!vfxPrefab) return;
    for (const Engine::Ref<Engine::SceneObject>& point : firePoints) {
        // Empty slots in the list are skipped.
        if (!point) continue;
        const Engine::Ref<Engine::SceneObject> vfx =
            Engine::Instantiate(vfxPrefab, point->GetTransform()->Position(), Engine::kNoRotation);
        // The aimer sits on the fire point, not on the effect, and may be missing; Launch is then
        // given an empty reference.
        const Engine::Ref<Engine::AimAtTarget> aim = point->GetComponent<Engine::AimAtTarget>();
        if (const Engine::Ref<Engine::ProjectileMover> mover = vfx->GetComponent<Engine::ProjectileMover>())
            mover->Launch(target, aim);
        // Without an aimer or a target the effect keeps the unrotated pose it was made with.
        if (aim && target)
            Engine::AimAtTarget::RotateToPosition(*vfx->GetTransform(), target->GetTransform()->Position());
    }
}

} // namespace pell::ruk
