#include "lua/lua_event_bridge.h"

#include "engine/base/log.h"

namespace Tarn::Framework::Lua {

LuaEventBridge& LuaEventBridge::Instance() {
    static LuaEventBridge& instance = *new LuaEventBridge;
    return instance;
}

void LuaEventBridge::SendToLuaEvent(const std::string& eventId, const Engine::Ref<Engine::Object>& sender,
                                    const Engine::Value& param, const Engine::Value& tag) const {
    // A copy: the handler may replace itself.
    const StringEventHandler handler = onReceiveEventHandler_;
    if (!handler) {
        Engine::Log::Error("SendToLuaEvent handler is null");
        return;
    }
    Engine::RunLogged([&] { handler(eventId, sender, param, tag); });
}

void LuaEventBridge::SendToLuaEvent(int eventId, const Engine::Ref<Engine::Object>& sender, const Engine::Value& param,
                                    const Engine::Value& tag) const {
    const IntEventHandler handler = onReceiveEventIntHandler_;
    if (!handler) {
        Engine::Log::Error("SendToLuaEventInt Handler is null");
        return;
    }
    Engine::RunLogged([&] { handler(eventId, sender, param, tag); });
}

} // namespace Tarn::Framework::Lua
