#pragma once

#include "core/byte_buffer_reader.h"
#include "engine/base/delegate.h"
#include "engine/base/errors.h"
#include "network/receiver.h"
#include "network/sender.h"
#include "network/socket.h"

#include <atomic>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

namespace Tarn::Framework::Network {

/// Thrown by `Session::Connect` unless the session is disconnected.
class AlreadyConnectException : public Engine::Error {
public:
    AlreadyConnectException() : Engine::Error("The session is connecting or connected already.") {}
};

/// Thrown when a message is sent on a session that is not connected.
class SessionDisconnectException : public Engine::Error {
public:
    SessionDisconnectException() : Engine::Error("The session is not connected.") {}
};

enum class SessionState { Disconnected = 0, Resolving = 1, Connecting = 2, Connected = 3 };

/// A client connection to a host name or literal IPv4 or IPv6 address, with one send and one receive thread while it
/// is connected. Everything it reports (connect results, disconnections, received messages) reaches listeners only in
/// `Update` on the main thread, which `NetworkManager` runs every frame. Each `Connect` starts an attempt of its own:
/// the look-up, the connect and the two threads of one attempt never touch the state of a later one.
///
/// A subclass installs a receiver and a send ring in its constructor and makes the sockets. Main thread, unless said
/// otherwise; the subclass's destructor must first call `Abandon`. Owners that may let go of a session at any time,
/// such as scripts, hand it to `NetworkManager::Keep`; a session held by a `std::shared_ptr` lends its parts, such as
/// its receiver, under that ownership.
class Session : public std::enable_shared_from_this<Session> {
public:
    using ConnectedHandler = Engine::Delegate<void(bool)>;
    using DisconnectedHandler = Engine::Delegate<void(std::exception_ptr)>;

    /// Unscaled seconds that a connect may take.
    static constexpr float kConnectTimeOut = 5.0F;
    /// The most bytes that one socket call moves.
    static constexpr int kTransferSize = 1'048'576;

    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Listeners of connect results, in subscription order.
    Engine::Event<bool> OnConnected;

    /// Listeners of disconnections: the error that ended the connection, or none when it was asked for.
    Engine::Event<std::exception_ptr> OnDisconnected;

    virtual bool IsConnected();
    SessionState State() const;

    /// Starts connecting and returns at once; the result reaches `OnConnected` and then `onConnected` in a later
    /// `Update`. Throws `Engine::ArgumentError` for an empty address and `AlreadyConnectException` unless
    /// disconnected. Waits for the threads of an earlier connection to end, which a disconnect already told to.
    virtual void Connect(std::string_view address, int port, ConnectedHandler onConnected = {});

    /// Ends the connection and raises `OnDisconnected` without an error. Logs a warning when disconnected already;
    /// throws `Engine::InvalidOperationError` while resolving or connecting.
    virtual void Disconnect();

    virtual Receiver<>* GetReceiver() { return receiver_; }
    virtual Sender<>* GetSender() { return nullptr; }

    /// The main-thread step: reports what the threads have done, times the connect out, delivers messages.
    void Update();

    /// Wakes the send thread of the current connection.
    void Send();

    /// Disconnects when connected.
    void OnApplicationQuit();

    /// Ends the current attempt without a word to anyone, so that its threads stop; for the end of the process.
    void Abandon();

protected:
    Session();

    virtual std::shared_ptr<Socket> CreateSocket(int addressFamily) = 0;

    /// Runs first when a connected session disconnects.
    virtual void BeforeDisconnect() {}

    void SetReceiver(Receiver<>* receiver) { receiver_ = receiver; }
    void SetSendBuffer(Core::IByteBufferReader* buffer) { sendBuffer_ = buffer; }

private:
    class SocketData;
    struct Tasks;
    using Step = void (Session::*)(const std::shared_ptr<SocketData>&);

    void Post(std::shared_ptr<SocketData> socketData, Step step);
    void GetHostEntryCallback(const std::shared_ptr<SocketData>& socketData);
    void ConnectAsync(const EndPoint& ip, int port, const std::shared_ptr<SocketData>& socketData);
    void ConnectCallback(const std::shared_ptr<SocketData>& socketData);
    void ProcessConnected(const std::shared_ptr<SocketData>& socketData);
    void SendThread(const std::shared_ptr<SocketData>& socketData);
    void RecvThread(const std::shared_ptr<SocketData>& socketData);

    void CheckConnectStatus(SocketData& socketData);
    void ConnectCompleteAction(bool status);
    void DisconnectConnected();
    void RaiseDisconnected(std::exception_ptr error);

    std::shared_ptr<SocketData> socketData_;
    Receiver<>* receiver_ = nullptr;
    Core::IByteBufferReader* sendBuffer_ = nullptr;
    // Used by one connection's threads at a time: a connect waits for those of the one before.
    std::vector<std::uint8_t> innerSendBuffer_;
    std::vector<std::uint8_t> innerRecvBuffer_;
    ConnectedHandler onConnectedCallBack_;
    int port_ = 0;
    std::shared_ptr<Tasks> tasks_;
};

/// A session over TCP.
class TCPSession : public Session {
protected:
    std::shared_ptr<Socket> CreateSocket(int addressFamily) override;
};

} // namespace Tarn::Framework::Network
