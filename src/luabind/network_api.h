#pragma once

#include "engine/script/binding.h"
#include "luabind/conversions.h"
#include "network/session.h"

#include <memory>

// The script API of the network sessions: the modules Tarn.Framework.Network (sessions, senders and receivers) and
// Tarn.Framework.Network.Lua (the byte session that scripts make). Bound once, on the main thread, before scripts run.

namespace Tarn::LuaBind {

/// Binds both network modules under `framework`, the module Tarn.Framework. Their members take the callback
/// signatures (bool), (exception) and (integer, byte buffer), which `DelegateFactory::Init` makes known.
void BindNetworkApi(const Engine::Script::Module& framework);

/// The parts of the module Tarn.Framework.Network, in their order; `BindNetworkApi` calls them.
void BindSessions(const Engine::Script::Module& network);
void BindSenders(const Engine::Script::Module& network);
void BindReceivers(const Engine::Script::Module& network);

/// The module Tarn.Framework.Network.Lua.
void BindLuaByteSession(const Engine::Script::Module& lua);

/// A part of a session, shared under the session's ownership so that a script may keep it; none for no part. Throws
/// `Engine::InvalidOperationError` for a session that no `std::shared_ptr` holds.
template <class Part>
std::shared_ptr<Part> SharedPart(Framework::Network::Session& session, Part* part) {
    if (!part) return nullptr;
    std::shared_ptr<Framework::Network::Session> owner = session.weak_from_this().lock();
    if (!owner) throw Engine::InvalidOperationError("The session is not shared, so its parts cannot be kept.");
    return std::shared_ptr<Part>(std::move(owner), part);
}

} // namespace Tarn::LuaBind
