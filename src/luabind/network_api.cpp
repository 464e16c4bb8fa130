/*
 * Exposes the network sessions, their senders and their receivers to scripts, mostly by handing
 * native member functions to the binder. `BindNetworkApi` opens the module, runs the three binders
 * defined here in order, and then passes the `Lua` submodule to `BindLuaByteSession`. Senders and
 * receivers taken from a session go through `SharedPart`, so a script that keeps one also keeps
 * its session alive. Two wrappers stand between scripts and native code: `SendPrefix` checks the
 * length, and `ReceiveFromScript` checks which thread feeds the receiver.
 */
#include "luabind/network_api.h"

#include "network/network_manager.h"

#include <memory>
#include <string_view>

namespace Tarn::LuaBind {

namespace {

using Engine::ByteView;
using Framework::Network::NetworkManager;
using Framework::Network::Receiver;
using Framework::Network::Sender;
using Framework::Network::Session;
using Framework::Network::SessionState;
using Framework::Network::TCPSession;
using Framework::Network::Lua::ByteBuffer;

/// The generic sender and receiver that the byte session's own classes derive from.
using GenericSender = Sender<int, int, const std::uint8_t*>;
using GenericReceiver = Receiver<int, ByteBuffer>;

/// The generic `Send`: the first `length` bytes of `body`, which must hold them.
void SendPrefix(GenericSender& sender, int id, int length, ByteView body) {
    // A negative length is refused before the cast, which would turn it into a huge unsigned
    // number. With a body of 4 bytes, lengths 0 to 4 pass and 5 throws.
    if (length < 0 || static_cast<std::size_t>(length) > body.size()) {
        throw Engine::IndexError("A body of {} bytes has no first {} bytes to send.", body.size(), length);
    }
    if (!sender.GetSession()) throw Engine::InvalidOperationError("The sender belongs to no session.");
    // `Send` gets a bare pointer without a size, so the length check above is what ties the
    // pointer to the bytes behind it.
    sender.Send(id, length, body.data());
}

/// Bytes that a script feeds in. While a session resolves, connects or is connected, its receive thread owns the
/// receiver's ring, so a script may not write into it.
void ReceiveFromScript(Receiver<>& receiver, ByteView bytes, int count) {
    // The owning session is found by comparing receiver addresses. A receiver that no listed
    // session has, such as one a script made itself, passes the loop, and so does one whose
    // session is disconnected.
    for (Session* session : NetworkManager::Sessions()) {
        if (session->GetReceiver() != &receiver || session->State() == SessionState::Disconnected) continue;
        throw Engine::InvalidOperationError(
            "The receiver of a session that is not disconnected takes no bytes from "
            "scripts: the session's own thread feeds it.");
    }
    receiver.Receive(bytes, count);
}

} // namespace

void BindNetworkApi(const Engine::Script::Module& framework) {
    const Engine::Script::Module network = framework.Sub("Network");
    BindSessions(network);
    BindSenders(network);
    BindReceivers(network);
    BindLuaByteSession(network.Sub("Lua"));
}

void BindSessions(const Engine::Script::Module& network) {
    // `TCPSession` names its base by type, one statement before `Session` itself is bound.
    network.Class<TCPSession, Session>("TCPSession");
    network.Class<Session>("Session")
        .Method(
            "Connect", [](Session& self, std::string_view address, int port) { self.Connect(address, port); },
            [](Session& self, std::string_view address, int port, Session::ConnectedHandler onConnected) {
                self.Connect(address, port, std::move(onConnected));
            })
        .Method("Disconnect", &Session::Disconnect)
        .Method("GetReceiver", [](Session& self) { return SharedPart(self, self.GetReceiver()); })
        .Method("GetSender", [](Session& self) { return SharedPart(self, self.GetSender()); })
        .Method("Update", &Session::Update)
        .Property("IsConnected", &Session::IsConnected)
        .Event("OnConnected", &Session::OnConnected)
        .Event("OnDisconnected", &Session::OnDisconnected);
}

void BindSenders(const Engine::Script::Module& network) {
    network.Class<GenericSender, Sender<>>("Sender_int_int_Std_Pointer").Method("Send", &SendPrefix);
    network.Class<Sender<>>("Sender")
        .Method("Init", [](Sender<>& self, Session& session) { self.Init(&session); })
        .Method("GetBuffer", [](const std::shared_ptr<Sender<>>& self) {
            if (!self) throw Engine::NullReferenceError("The sender is nil.");
            // The result points at the buffer inside the sender but shares the sender's ownership,
            // so a script may keep the buffer after dropping the sender.
            return std::shared_ptr<Core::IByteBufferReader>(self, &self->GetBuffer());
        });
}

void BindReceivers(const Engine::Script::Module& network) {
    network.Class<GenericReceiver, Receiver<>>("Receiver_int_Tarn_Framework_Network_Lua_ByteBuffer")
        .Method("Update", &GenericReceiver::Update)
        .Event("OnReceived", &GenericReceiver::OnReceived);
    network.Class<Receiver<>>("Receiver")
        .Method("Receive", &ReceiveFromScript)
        .Method("Update", &Receiver<>::Update)
        .Method("Reset", &Receiver<>::Reset);
}

} // namespace Tarn::LuaBind
