/*
 * Switches the owners of two texts in opposition, one on and the other off, by the toggle's value;
 * both texts must be set beforehand.
 */
#include "ui/tarn_ui_toggle.h"

#include "engine/scene/scene_object.h"

namespace Tarn::Framework::UI {

using namespace Engine;

void TarnUIToggle::Describe(Description<TarnUIToggle> toggle) {
    toggle.Base<Toggle>()
        .Field("NormalText", &TarnUIToggle::NormalText)
        .Field("HigelightText", &TarnUIToggle::HigelightText);
}

void TarnUIToggle::OnValueChangedForText(bool active) {
    HigelightText->Owner()->SetActive(active);
    NormalText->Owner()->SetActive(!active);
}

} // namespace Tarn::Framework::UI
