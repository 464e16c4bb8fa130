#pragma once

#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace Tarn::Framework::UI {

/// A toggle without a selection highlight that shows one of two texts by its value. Main thread only.
class TarnUIToggle : public Engine::Toggle {
public:
    static void Describe(Engine::Description<TarnUIToggle> toggle);

    Engine::Ref<Engine::Text> NormalText;
    Engine::Ref<Engine::Text> HigelightText;

    void OnSelect(Engine::BaseEventData& /*eventData*/) override {}
    void OnDeselect(Engine::BaseEventData& /*eventData*/) override {}

    /// Shows `HigelightText` while active, `NormalText` otherwise.
    void OnValueChangedForText(bool active);
};

} // namespace Tarn::Framework::UI
