#include "ui/ui_ray_caster.h"

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"

namespace Tarn::Framework::UI {

using namespace Engine;

void UIRayCaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const std::size_t first = results.size();
    GraphicRaycaster::Raycast(eventData, results);
    if (eventData.clickCount < 1 || !eventData.eligibleForClick) return;
    Log::Info("Hit ------------------------------");
    for (std::size_t i = first; i < results.size(); ++i) Log::Info("Hit {}", results[i].gameObject->Name());
}

} // namespace Tarn::Framework::UI
