#pragma once

#include "engine/script/binding.h"
#include "network/lua/byte_buffer.h"

// The script API of the network sessions: the modules Tarn.Framework.Network (sessions, senders and receivers) and
// Tarn.Framework.Network.Lua (the byte session that scripts make). Bound once, on the main thread, before scripts run.

namespace Tarn::LuaBind {

/// Binds both network modules under `framework`, the module Tarn.Framework, and the callback signatures that their
/// members take: (bool), (exception) and (integer, byte buffer).
void BindNetworkApi(const Engine::Script::Module& framework);

/// The parts of the module Tarn.Framework.Network, in their order; `BindNetworkApi` calls them.
void BindSessions(const Engine::Script::Module& network);
void BindSenders(const Engine::Script::Module& network);
void BindReceivers(const Engine::Script::Module& network);

/// The module Tarn.Framework.Network.Lua.
void BindLuaByteSession(const Engine::Script::Module& lua);

} // namespace Tarn::LuaBind

namespace Engine::Script {

/// A received body reaches a script as a string of exactly its length; a string read back becomes a body of its own.
template <>
struct Stack<Tarn::Framework::Network::Lua::ByteBuffer> {
    using Body = Tarn::Framework::Network::Lua::ByteBuffer;

    static bool Test(lua_State* state, int index) { return Stack<ByteView>::Test(state, index); }
    static Body Read(lua_State* state, int index) {
        const ByteView bytes = Stack<ByteView>::Read(state, index);
        return {Tarn::Framework::ByteArray(bytes.begin(), bytes.end()), static_cast<int>(bytes.size())};
    }
    static void Push(lua_State* state, const Body& body) { Stack<ByteView>::Push(state, body.Bytes()); }
};

} // namespace Engine::Script
