/*
 * Runs a connection from look-up to disconnect, with the blocking work in pool tasks and the
 * events raised on the main thread. Connect creates a fresh attempt object; tasks resolve the
 * name, connect the socket and then run one send and one receive loop. Tasks never call connection
 * listeners: they change the attempt's atomic state or store its first error, and Update turns
 * either into an event on a later frame. Rings and transfer arrays belong to the session and are
 * reused, so the workers of one attempt must end before the next begins.
 */
#include "network/session.h"

#include "engine/base/log.h"
#include "engine/base/scope_exit.h"
#include "engine/base/thread_pool.h"
#include "engine/scene/time.h"
#include "network/auto_reset_event.h"
#include "network/host_lookup.h"
#include "network/network_manager.h"

#include <sys/socket.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace Tarn::Framework::Network {
/// One connection attempt, from `Connect` to its end, shared with every thread that works for it. Its state is the
/// session's state while it is the current attempt; a thread of an attempt that has been left behind changes only
/// that attempt.
class Session::SocketData {
public:
    explicit SocketData(int port) : port(port) {}

    /// The first error of the attempt wins.
    void SetException(std::exception_ptr error) {
        const std::scoped_lock lock(mutex_);
        if (!innerException_) innerException_ = std::move(error);
    }

    std::exception_ptr InnerException() {
        const std::scoped_lock lock(mutex_);
        return innerException_;
    }

    /// False when the attempt was closed meanwhile; the socket is then shut down at once.
    bool AttachSocket(const std::shared_ptr<Socket>& socket) {
        const std::scoped_lock lock(mutex_);
        if (closed_) {
            socket->Shutdown();
            return false;
        }
        socket_ = socket;
        return true;
    }

    // Refuses a closed attempt, since Close has already run and would never cancel a look-up
    // attached after it.
    bool AttachLookup(const std::shared_ptr<HostLookup>& lookup) {
        const std::scoped_lock lock(mutex_);
        if (closed_) return false;
        lookup_ = lookup;
        return true;
    }

    std::shared_ptr<Socket> GetSocket() {
        const std::scoped_lock lock(mutex_);
        return socket_;
    }

    std::shared_ptr<HostLookup> GetLookup() {
        const std::scoped_lock lock(mutex_);
        return lookup_;
    }

    /// Ends the connection in both directions and every wait of the attempt. The descriptor closes once the last
    /// thread of the attempt lets go of it.
    void Close() {
        const std::scoped_lock lock(mutex_);
        closed_ = true;
        // Taking the pointer out makes a second Close harmless, and later callers of GetSocket get
        // null, which they treat as the end of the attempt.
        if (socket_) std::exchange(socket_, nullptr)->Shutdown();
        if (lookup_) std::exchange(lookup_, nullptr)->Cancel();
    }

    bool TrySwitch(SessionState from, SessionState to) {
        return state.compare_exchange_strong(from, to, std::memory_order_seq_cst);
    }

    bool Is(SessionState wanted) const { return state.load(std::memory_order_seq_cst) == wanted; }

    /// Main thread: waits until the send and receive threads of the attempt have ended.
    void WaitForWorkers() {
        // The wait returns when the count differs from the value passed in, so the loop checks
        // again: a drop from 2 to 1 wakes it, it waits on 1, and it leaves at 0.
        for (int left = workers.load(); left > 0; left = workers.load()) workers.wait(left);
    }

    void WorkerDone() {
        workers.fetch_sub(1);
        workers.notify_all();
    }

    // An attempt starts as Resolving even for a numeric address, because the switch to Connecting
    // is made only from that state.
    std::atomic<SessionState> state = SessionState::Resolving;
    std::atomic<bool> needFireOnConnected = false;
    std::atomic<int> workers = 0;
    float connectPendingTime = 0; ///< Seconds; written before the switch to Connecting, then by the main thread only.
    const int port;
    AutoResetEvent sendMsgHandle;

private:
    std::mutex mutex_;
    std::exception_ptr innerException_;
    std::shared_ptr<Socket> socket_;
    std::shared_ptr<HostLookup> lookup_;
    bool closed_ = false;
};

/// The pool tasks that refer to a session, so that it can outlive them.
struct Session::Tasks {
    void Done() {
        running.fetch_sub(1);
        running.notify_all();
    }

    void WaitForAll() {
        for (int left = running.load(); left > 0; left = running.load()) running.wait(left);
    }

    std::atomic<int> running = 0;
};

Session::Session()
    : innerSendBuffer_(kTransferSize), innerRecvBuffer_(kTransferSize), tasks_(std::make_shared<Tasks>()) {
    NetworkManager::RegisterSession(*this);
}

Session::~Session() {
    // A subclass that owns the receiver or the send ring must already have called this in its own
    // destructor, since those members are gone by now. The repeated call then finds no task
    // running.
    Abandon();
    NetworkManager::UnregisterSession(*this);
}

SessionState Session::State() const {
    return socketData_ ? socketData_->state.load() : SessionState::Disconnected;
}

bool Session::IsConnected() {
    return State() == SessionState::Connected;
}

void Session::Connect(std::string_view address, int port, ConnectedHandler onConnected) {
    if (address.empty()) throw Engine::ArgumentError("The argument \"address\" must not be empty.");
    if (State() != SessionState::Disconnected) throw AlreadyConnectException();

    // The threads of the connection before use the rings and the transfer arrays until they end.
    if (socketData_) socketData_->WaitForWorkers();
    onConnectedCallBack_ = std::move(onConnected);
    port_ = port;
    // Bytes left from the last connection would be read as the start of a new frame, so both rings
    // are emptied, and only after the old workers have ended.
    if (receiver_) receiver_->Reset();
    if (sendBuffer_) sendBuffer_->Reset();

    const auto socketData = std::make_shared<SocketData>(port);
    socketData_ = socketData;
    if (const std::optional<EndPoint> ip = EndPoint::Parse(address)) {
        ConnectAsync(*ip, port, socketData);
        return;
    }
    try {
        if (socketData->AttachLookup(std::make_shared<HostLookup>(std::string(address)))) {
            Post(socketData, &Session::GetHostEntryCallback);
        }
    } catch (...) {
        // A failure to start the look-up does not leave Connect as an exception; the next Update
        // finds it and reports a failed connection.
        socketData->SetException(std::current_exception());
    }
}

void Session::Post(std::shared_ptr<SocketData> socketData, Step step) {
    tasks_->running.fetch_add(1);
    // The task holds its own reference to the counter because the session may be destroyed as soon
    // as the count reaches zero, while the notification still touches the counter. The count rises
    // before posting, so Abandon cannot miss a task that is queued but not yet running.
    Engine::ThreadPool::Post([this, tasks = tasks_, socketData = std::move(socketData), step] {
        const Engine::ScopeExit done([&tasks] { tasks->Done(); });
        (this->*step)(socketData);
    });
}

void Session::GetHostEntryCallback(const std::shared_ptr<SocketData>& socketData) {
    try {
        const std::shared_ptr<HostLookup> lookup = socketData->GetLookup();
        if (!lookup) return;
        const std::optional<EndPoint> ip = lookup->Wait();
        if (ip) ConnectAsync(*ip, socketData->port, socketData);
    } catch (...) {
        socketData->SetException(std::current_exception());
    }
}

// Runs on the main thread for a numeric address and on a pool thread after a look-up. A connect
// that completes at once goes straight on; otherwise a task waits for it.
void Session::ConnectAsync(const EndPoint& ip, int port, const std::shared_ptr<SocketData>& socketData) {
    if (socketData->Is(SessionState::Connecting)) return;
    socketData->connectPendingTime = 0;
    // Fails only when the attempt was abandoned meanwhile.
    if (!socketData->TrySwitch(SessionState::Resolving, SessionState::Connecting)) return;
    try {
        const std::shared_ptr<Socket> socket = CreateSocket(ip.Family());
        if (!socketData->AttachSocket(socket)) return;
        if (socket->BeginConnect(ip.WithPort(port))) {
            ProcessConnected(socketData);
        } else {
            Post(socketData, &Session::ConnectCallback);
        }
    } catch (...) {
        socketData->SetException(std::current_exception());
    }
}

void Session::ConnectCallback(const std::shared_ptr<SocketData>& socketData) {
    try {
        const std::shared_ptr<Socket> socket = socketData->GetSocket();
        // No socket, or a wait that was woken: the attempt was closed, as the time-out does.
        if (!socket || !socket->FinishConnect()) return;
        ProcessConnected(socketData);
    } catch (...) {
        socketData->SetException(std::current_exception());
    }
}

void Session::ProcessConnected(const std::shared_ptr<SocketData>& socketData) {
    // Counted before the switch, so that whoever sees the attempt connected also sees its workers.
    socketData->workers.fetch_add(2);
    // The switch fails when the time-out or Abandon came first. The two counts are then given
    // back, as no worker will start to do it.
    socketData->TrySwitch(SessionState::Connecting, SessionState::Connected);
    if (!socketData->Is(SessionState::Connected)) {
        socketData->WorkerDone();
        socketData->WorkerDone();
        return;
    }
    socketData->needFireOnConnected = true;
    Post(socketData, &Session::SendThread);
    Post(socketData, &Session::RecvThread);
}

void Session::Update() {
    // A local reference keeps this attempt alive and recognisable: a listener may disconnect and
    // connect again, and the error check below must not then act on the new attempt.
    const std::shared_ptr<SocketData> socketData = socketData_;
    const SessionState state = State();
    if (state == SessionState::Connected) {
        if (socketData->needFireOnConnected.exchange(false)) ConnectCompleteAction(true);
        // A listener may have disconnected meanwhile.
        if (socketData_ == socketData && socketData->Is(SessionState::Connected)) {
            if (const std::exception_ptr error = socketData->InnerException()) {
                DisconnectConnected();
                Engine::Log::Info("{}", Engine::MessageOf(error));
                RaiseDisconnected(error);
            }
        }
    } else if (state == SessionState::Resolving || state == SessionState::Connecting) {
        if (const std::exception_ptr error = socketData->InnerException()) {
            // The attempt is marked as over before the listeners hear of it, so that one of them
            // may call Connect again from its callback.
            socketData->state = SessionState::Disconnected;
            socketData->Close();
            Engine::Log::Info("{}", Engine::MessageOf(error));
            ConnectCompleteAction(false);
        } else {
            CheckConnectStatus(*socketData);
        }
    }
    if (receiver_) receiver_->Update();
}

// Adds up unscaled frame time while the socket is connecting; time spent resolving the name does
// not count.
void Session::CheckConnectStatus(SocketData& socketData) {
    if (!socketData.Is(SessionState::Connecting)) return;
    socketData.connectPendingTime += Engine::Time::UnscaledDeltaTime();
    if (socketData.connectPendingTime <= kConnectTimeOut) return;
    socketData.TrySwitch(SessionState::Connecting, SessionState::Disconnected);
    // A pool thread may have connected between the check and the switch. The connection then wins,
    // and a later Update announces it.
    if (!socketData.Is(SessionState::Disconnected)) return;
    socketData.Close();
    ConnectCompleteAction(false);
}

void Session::ConnectCompleteAction(bool status) {
    OnConnected(status);
    // The callback is taken out before it runs, so it fires once, and a Connect made inside it can
    // store a new one.
    if (const ConnectedHandler callback = std::exchange(onConnectedCallBack_, {})) callback(status);
}

void Session::RaiseDisconnected(std::exception_ptr error) {
    OnDisconnected(std::move(error));
}

void Session::Disconnect() {
    if (State() == SessionState::Disconnected) {
        Engine::Log::Warning("Session already disconnected");
        return;
    }
    DisconnectConnected();
    // Null tells listeners that the disconnect was requested; a lost connection passes its error
    // instead.
    RaiseDisconnected(nullptr);
}

// Ends a connected attempt without raising an event, which is left to the caller. An attempt still
// resolving or connecting throws here.
void Session::DisconnectConnected() {
    const SessionState state = State();
    if (state == SessionState::Disconnected) {
        Engine::Log::Warning("Session.Disconnect _State: {}", static_cast<int>(state));
        return;
    }
    if (state != SessionState::Connected) {
        throw Engine::InvalidOperationError("Session try Disconnect state: {}", static_cast<int>(state));
    }
    SocketData& socketData = *socketData_;
    try {
        BeforeDisconnect();
        socketData.sendMsgHandle.Set();
    } catch (const std::exception& error) {
        Engine::Log::Info("{}", error.what());
    }
    // The state changes before the socket is shut down, so a receive thread that reads 0 bytes as
    // a result sees the disconnect and does not record it as the peer closing.
    socketData.state = SessionState::Disconnected;
    socketData.Close();
    // The send thread wakes and sees the state.
    socketData.sendMsgHandle.Set();
}

void Session::Send() {
    if (socketData_) socketData_->sendMsgHandle.Set();
}

void Session::OnApplicationQuit() {
    if (IsConnected()) Disconnect();
}

// Ends the current attempt in any state without events, then blocks until every task of the
// session has finished, including those of earlier attempts. A task of the session must not call
// it, as it would wait for itself.
void Session::Abandon() {
    if (socketData_) {
        socketData_->state = SessionState::Disconnected;
        socketData_->Close();
        socketData_->sendMsgHandle.Set();
    }
    tasks_->WaitForAll();
}

void Session::SendThread(const std::shared_ptr<SocketData>& socketData) {
    // Declared first so that it runs last, on every way out, after this thread has let go of its
    // socket.
    const Engine::ScopeExit done([&] { socketData->WorkerDone(); });
    const std::shared_ptr<Socket> socket = socketData->GetSocket();
    if (!socket) return;
    try {
        while (socketData->Is(SessionState::Connected)) {
            if (!socket->WaitWritable()) return;
            int pending = sendBuffer_->Count();
            while (pending > 0 && socketData->Is(SessionState::Connected)) {
                // Larger amounts go out in pieces that fit the transfer array. The count is read
                // again after each piece, so bytes added meanwhile are sent before the thread
                // sleeps.
                const int chunk = std::min(pending, kTransferSize);
                sendBuffer_->ReadBytes(innerSendBuffer_, chunk);
                socket->SendAll(std::span(innerSendBuffer_).first(static_cast<std::size_t>(chunk)));
                pending = sendBuffer_->Count();
            }
            // A signal given while this thread was busy is still set, so nothing written meanwhile waits.
            if (pending == 0) socketData->sendMsgHandle.WaitOne();
        }
    } catch (...) {
        socketData->SetException(std::current_exception());
    }
}

void Session::RecvThread(const std::shared_ptr<SocketData>& socketData) {
    const Engine::ScopeExit done([&] { socketData->WorkerDone(); });
    const std::shared_ptr<Socket> socket = socketData->GetSocket();
    if (!socket) return;
    while (socketData->Is(SessionState::Connected)) {
        int received = 0;
        try {
            received = socket->Receive(innerRecvBuffer_);
            if (received == 0) {
                if (socketData->Is(SessionState::Connected)) {
                    throw Engine::IoError("The peer closed the connection.");
                }
                return;
            }
        } catch (...) {
            socketData->SetException(std::current_exception());
            return;
        }
        // Kept apart from the socket errors above because a failure here means the bytes could not
        // be decoded. It is logged at once, and the stored error makes Update disconnect.
        try {
            receiver_->Receive(innerRecvBuffer_, received);
        } catch (const std::exception& error) {
            Engine::Log::Error("decode error, msg format wrong");
            Engine::Log::Error("{}", error.what());
            socketData->SetException(std::current_exception());
            return;
        }
    }
}

// The family comes from the parsed or resolved address, so the socket matches what it connects to.
std::shared_ptr<Socket> TCPSession::CreateSocket(int addressFamily) {
    return std::make_shared<Socket>(addressFamily);
}

} // namespace Tarn::Framework::Network
