#pragma once

#include "network/lua/lua_byte_receiver.h"
#include "network/lua/lua_byte_sender.h"
#include "network/session.h"

namespace Tarn::Framework::Network::Lua {

/// The session that scripts use: opaque byte bodies framed by a length, both ways. Scripts make one with `New`; the
/// network manager then keeps it, and steps it every frame, until the process ends. Main thread.
class LuaByteSession : public TCPSession {
public:
    LuaByteSession();
    ~LuaByteSession() override;

    /// A session that the network manager keeps, and steps, until the process ends.
    static std::shared_ptr<LuaByteSession> New();

    Lua::LuaByteReceiver& LuaByteReceiver() { return receiver_; }
    Lua::LuaByteSender& LuaByteSender() { return sender_; }

    void ListenConnected(ConnectedHandler callback) { OnConnected += std::move(callback); }
    void ListenDisconnected(DisconnectedHandler callback) { OnDisconnected += std::move(callback); }

private:
    Lua::LuaByteReceiver receiver_;
    Lua::LuaByteSender sender_;
};

} // namespace Tarn::Framework::Network::Lua
