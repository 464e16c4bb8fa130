#include "engine/script/binding.h"
#include "lua/lua_event_bridge.h"
#include "luabind/modules.h"

// `Tarn.Framework.Lua`: the event bridge.

namespace Tarn::LuaBind {

using Engine::Ref;
using Engine::Value;
using Framework::Lua::LuaEventBridge;

void BindFrameworkLua(const Engine::Script::Module& lua) {
    // The text form comes first: with a shared count, the forms are tried in this order.
    lua.Class<LuaEventBridge>("LuaEventBridge")
        .Method(
            "SendToLuaEvent",
            [](const LuaEventBridge& bridge, const std::string& eventId, const Ref<Engine::Object>& sender,
               const Value& param) { bridge.SendToLuaEvent(eventId, sender, param, {}); },
            [](const LuaEventBridge& bridge, const std::string& eventId, const Ref<Engine::Object>& sender,
               const Value& param, const Value& tag) { bridge.SendToLuaEvent(eventId, sender, param, tag); },
            [](const LuaEventBridge& bridge, int eventId, const Ref<Engine::Object>& sender, const Value& param) {
                bridge.SendToLuaEvent(eventId, sender, param, {});
            },
            [](const LuaEventBridge& bridge, int eventId, const Ref<Engine::Object>& sender, const Value& param,
               const Value& tag) { bridge.SendToLuaEvent(eventId, sender, param, tag); })
        .Method("SetStringEventHandler", &LuaEventBridge::SetStringEventHandler)
        .Method("SetIntEventHandler", &LuaEventBridge::SetIntEventHandler)
        .StaticProperty("Instance", [] {
            // The bridge lives for the process; scripts share it and never own it.
            return std::shared_ptr<LuaEventBridge>(&LuaEventBridge::Instance(), [](LuaEventBridge*) {});
        });
}

} // namespace Tarn::LuaBind
