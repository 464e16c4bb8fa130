#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Testing {

/// One end of a connection that a `LoopbackPeer` accepted, driven by the test's own thread. Every wait gives up after a
/// minute with `Engine::IoError`.
class PeerConnection {
public:
    explicit PeerConnection(int fd);
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    void Send(std::string_view bytes);

    /// One send call per byte, so that the stream arrives in as many pieces as the network keeps apart.
    void SendByteByByte(std::string_view bytes);

    /// Exactly `count` bytes; throws when the connection ends first.
    std::string Receive(std::size_t count);

    /// Reads until the other side has closed; what came before is returned.
    std::string ReceiveUntilClosed();

    /// Ends the connection with a reset instead of an orderly close.
    void Reset();
    void Close();

private:
    int fd_;
};

/// A listening socket on 127.0.0.1 or ::1 at a free port.
class LoopbackPeer {
public:
    /// A backlog of 0 leaves room for one pending connection: later connects to it stay unanswered.
    explicit LoopbackPeer(std::string_view address = "127.0.0.1", int backlog = 64);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int Port() const { return port_; }
    std::unique_ptr<PeerConnection> Accept();

    /// Also listens on the other loopback address, at the same port. False when that port is taken there.
    bool AlsoListenOn(std::string_view address);

private:
    int fd_ = -1;
    int second_ = -1;
    int port_ = 0;
};

/// A port on 127.0.0.1 at which nothing listens.
int ClosedPort();

/// The body behind a 4-byte length, most significant byte first.
std::string Frame(std::string_view body);
std::string LengthPrefix(std::int32_t length);

int OpenDescriptors();
/// The threads of this process, once their count has settled.
int RunningThreads();

} // namespace Testing
