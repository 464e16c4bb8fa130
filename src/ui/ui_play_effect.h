#pragma once

#include "engine/scene/scene_component.h"
#include "engine/ui/event_handlers.h"

#include <cstdint>

namespace Tarn::Framework::UI {

/// Asks the scripts, through the script event "UI_EVENT_Play_UIEffect", to play effect `EffectID` when its object is
/// pressed. Main thread only.
class UIPlayEffect : public Engine::SceneComponent, public Engine::PointerDownHandler {
public:
    enum class PlayTime : std::int32_t { Click = 0 };

    static void Describe(Engine::Description<UIPlayEffect> effect);

    std::int32_t EffectID = 0;
    PlayTime playTime = PlayTime::Click;

    void OnPointerDown(Engine::PointerEventData& eventData) override;
};

} // namespace Tarn::Framework::UI
