#include "network/lua/lua_byte_session.h"

#include "network/network_manager.h"

namespace Tarn::Framework::Network::Lua {

LuaByteSession::LuaByteSession() {
    sender_.Init(this);
    SetReceiver(&receiver_);
    SetSendBuffer(&sender_.GetBuffer());
}

LuaByteSession::~LuaByteSession() {
    // The threads use the receiver and the ring, which go before the base class does.
    Abandon();
}

std::shared_ptr<LuaByteSession> LuaByteSession::New() {
    auto session = std::make_shared<LuaByteSession>();
    NetworkManager::Keep(session);
    return session;
}

} // namespace Tarn::Framework::Network::Lua
