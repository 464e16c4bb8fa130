#pragma once

#include "engine/base/delegate.h"
#include "engine/base/value.h"

#include <string>

namespace Tarn::Framework::Lua {

/// Forwards events from the system's components to the one handler that scripts install for each kind of event
/// identifier, text or integer. A handler's error is logged and never reaches the sender. Made on the first
/// `Instance()` and kept for the process. Main thread only.
class LuaEventBridge {
public:
    using StringEventHandler = Engine::Delegate<void(std::string eventId, Engine::Ref<Engine::Object> sender,
                                                     Engine::Value param, Engine::Value tag)>;
    using IntEventHandler =
        Engine::Delegate<void(int eventId, Engine::Ref<Engine::Object> sender, Engine::Value param, Engine::Value tag)>;

    static LuaEventBridge& Instance();

    /// Calls the handler of that kind of identifier with the four values; without one, logs the error
    /// "SendToLuaEvent handler is null" or "SendToLuaEventInt Handler is null".
    void SendToLuaEvent(const std::string& eventId, const Engine::Ref<Engine::Object>& sender,
                        const Engine::Value& param, const Engine::Value& tag) const;
    void SendToLuaEvent(int eventId, const Engine::Ref<Engine::Object>& sender, const Engine::Value& param,
                        const Engine::Value& tag) const;

    /// Replaces the handler; an empty one uninstalls it.
    void SetStringEventHandler(StringEventHandler handler) { onReceiveEventHandler_ = std::move(handler); }
    void SetIntEventHandler(IntEventHandler handler) { onReceiveEventIntHandler_ = std::move(handler); }

private:
    LuaEventBridge() = default;

    StringEventHandler onReceiveEventHandler_;
    IntEventHandler onReceiveEventIntHandler_;
};

} // namespace Tarn::Framework::Lua
