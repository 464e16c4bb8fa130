#include "ui/ui_ray_caster.h"

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"

namespace Tarn::Framework::UI {

using namespace Engine;

void UIRayCaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    GraphicRaycaster::Raycast(eventData, results);
    if (eventData.clickCount < 1 || !eventData.eligibleForClick) return;
    // The whole list so far, with what the raycasters before this one found.
    Log::Info("Hit ------------------------------");
    for (const RaycastResult& result : results) Log::Info("Hit {}", result.gameObject->Name());
}

} // namespace Tarn::Framework::UI
