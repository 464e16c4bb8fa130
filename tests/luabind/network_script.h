#pragma once

#include "engine/scene/application.h"
#include "engine/script/script_fixture.h"
#include "luabind/delegate_factory.h"
#include "luabind/lua_binder.h"
#include "network/loopback_peer.h"
#include "support/frames.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace Testing {

/// A state with the whole script API, and a script that writes down in order what
/// the sessions it watches report: `events` (connect results and losses) and `messages` (the bodies).
class NetworkScript : public ScriptTest {
protected:
    void SetUp() override {
        Tarn::LuaBind::LuaBinder::Bind(L());
        Tarn::LuaBind::DelegateFactory::Init(L());
        Run(R"(
            Net = Tarn.Framework.Network
            ByteSession = Net.Lua.LuaByteSession
            events, messages = {}, {}
            function Watch(session)
                session:ListenConnected(function(ok) events[#events + 1] = ok and 'connected' or 'failed' end)
                session:ListenDisconnected(function(e)
                    events[#events + 1] = e and ('lost: ' .. e.Message) or 'disconnected'
                end)
                session.LuaByteReceiver:Listen(function(id, body)
                    if id ~= 0 then events[#events + 1] = 'id ' .. id end
                    messages[#messages + 1] = body
                end)
                return session
            end
            session = Watch(ByteSession.New())
        )");
    }

    /// The sessions end, and their listeners with them, while the state that holds the scripts still lives.
    void TearDown() override { Engine::Application::Shutdown(); }

    void Run(const std::string& code) { ScriptTest::Run(code); }
    template <class... A>
    void Run(fmt::format_string<A...> code, A&&... arguments) {
        ScriptTest::Run(fmt::format(code, std::forward<A>(arguments)...));
    }

    /// The strings of a global array, bytes as they are.
    std::vector<std::string> Strings(const char* name) {
        std::vector<std::string> strings;
        lua_getglobal(L(), name);
        for (int i = 1;; ++i) {
            lua_rawgeti(L(), -1, i);
            if (lua_isnil(L(), -1)) break;
            std::size_t length = 0;
            const char* text = lua_tolstring(L(), -1, &length);
            strings.emplace_back(text, length);
            lua_pop(L(), 1);
        }
        lua_pop(L(), 2);
        return strings;
    }

    int Count(const char* name) { return std::stoi(Eval("#" + std::string(name))); }

    /// Steps frames that take no time until the script has so many of `name`.
    [[nodiscard]] bool Await(const char* name, int count) {
        return StepUntil([&] { return Count(name) >= count; }, 0);
    }

    /// Connects the watched session from the script and steps until the result is in.
    [[nodiscard]] bool Connect(const std::string& address, int port) {
        const int before = Count("events");
        Run("session:Connect('{}', {})", address, port);
        return Await("events", before + 1) && Strings("events").back() == "connected";
    }
};

} // namespace Testing
