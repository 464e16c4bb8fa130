/*
 * Turns a pointer press into one script event that carries the pressed object and the effect
 * number; nothing is played here.
 */
#include "ui/ui_play_effect.h"

#include "engine/scene/scene_object.h"
#include "lua/lua_event_bridge.h"

namespace Tarn::Framework::UI {

using namespace Engine;

void UIPlayEffect::Describe(Description<UIPlayEffect> effect) {
    effect.Base<SceneComponent>().Field("EffectID", &UIPlayEffect::EffectID).Field("playTime", &UIPlayEffect::playTime);
}

void UIPlayEffect::OnPointerDown(PointerEventData& /*eventData*/) {
    if (playTime != PlayTime::Click) return;
    // The number crosses as a double, which holds every 32-bit integer exactly.
    Lua::LuaEventBridge::Instance().SendToLuaEvent("UI_EVENT_Play_UIEffect", Owner(),
                                                   Value(static_cast<double>(EffectID)), Value());
}

} // namespace Tarn::Framework::UI
