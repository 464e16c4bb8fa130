/*
 * Gives scripts a byte session that they can construct, with its own sender and receiver. Each of
 * the three classes names as its base a class that `BindNetworkApi` binds before it calls
 * `BindLuaByteSession`. The session hands out its two parts through `SharedPart`, so holding a
 * part holds the session.
 */
#include "luabind/network_api.h"

#include "network/lua/lua_byte_session.h"

#include <memory>

namespace Tarn::LuaBind {

namespace {

using Engine::ByteView;
using Framework::Network::Receiver;
using Framework::Network::Sender;
using Framework::Network::TCPSession;
using Framework::Network::Lua::ByteBuffer;
using Framework::Network::Lua::LuaByteReceiver;
using Framework::Network::Lua::LuaByteSender;
using Framework::Network::Lua::LuaByteSession;

} // namespace

void BindLuaByteSession(const Engine::Script::Module& lua) {
    lua.Class<LuaByteSession, TCPSession>("LuaByteSession")
        .Method("ListenConnected", &LuaByteSession::ListenConnected)
        .Method("ListenDisconnected", &LuaByteSession::ListenDisconnected)
        .Factory(&LuaByteSession::New)
        .Property("LuaByteReceiver", [](LuaByteSession& self) { return SharedPart(self, &self.LuaByteReceiver()); })
        .Property("LuaByteSender", [](LuaByteSession& self) { return SharedPart(self, &self.LuaByteSender()); });

    // This `Send` takes no length: the whole body goes out, passed on as text, where the generic
    // sender's `Send` takes a length and sends only that many leading bytes.
    lua.Class<LuaByteSender, Sender<int, int, const std::uint8_t*>>("LuaByteSender")
        .Method("Send", [](LuaByteSender& self, int id, ByteView body) { self.Send(id, Engine::AsText(body)); })
        .Factory([] { return std::make_shared<LuaByteSender>(); });

    lua.Class<LuaByteReceiver, Receiver<int, ByteBuffer>>("LuaByteReceiver")
        .Method("Listen", &LuaByteReceiver::Listen)
        .Method("Reset", &LuaByteReceiver::Reset)
        .Factory([] { return std::make_shared<LuaByteReceiver>(); })
        .Constant("MSG_ID_LENGTH", LuaByteReceiver::MSG_ID_LENGTH)
        .Constant("MSG_BODYLENGTH_LENGTH", LuaByteReceiver::MSG_BODYLENGTH_LENGTH);
}

} // namespace Tarn::LuaBind
