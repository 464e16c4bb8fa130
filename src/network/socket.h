#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Tarn::Framework::Network {

/// An IPv4 or IPv6 address with a port, as the socket calls take it.
struct EndPoint {
    sockaddr_storage address{};
    socklen_t length = 0;

    int Family() const { return address.ss_family; }
    std::string ToString() const;

    /// A literal address such as "127.0.0.1" or "::1", or nothing when the text is none.
    static std::optional<EndPoint> Parse(std::string_view text);

    /// The same address at `port`. Throws `Engine::ArgumentError` for a port outside 0 to 65535.
    EndPoint WithPort(int port) const;
};

/// One TCP stream socket and the wake-up that ends every wait on it. Owned by one connection attempt and shared with
/// that attempt's threads, so the descriptor closes only once the last of them has let go of it.
class Socket {
public:
    /// A blocking stream socket with keep-alive and no delay on. Throws `Engine::IoError`.
    explicit Socket(int family);
    ~Socket();

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    /// Starts connecting. True when done at once; false when the connect is under way, for `FinishConnect`.
    bool BeginConnect(const EndPoint& endPoint);

    /// Waits for the connect that `BeginConnect` started. False when `Shutdown` came first; throws `Engine::IoError`
    /// when the connect failed.
    bool FinishConnect();

    /// Waits until the socket can be written or has failed. False when `Shutdown` came first.
    bool WaitWritable();

    /// Writes all of `bytes`. Throws `Engine::IoError`, never raises SIGPIPE.
    void SendAll(std::span<const std::uint8_t> bytes);

    /// Waits for bytes and reads some. 0 when the peer has closed its side or `Shutdown` came; throws
    /// `Engine::IoError`.
    int Receive(std::span<std::uint8_t> into);

    /// Any thread: ends the connection in both directions and wakes every wait, for good.
    void Shutdown();

private:
    /// Waits for `events` on the socket or for the wake-up. False when woken.
    bool Wait(short events);

    int fd_ = -1;
    int wake_ = -1;
};

} // namespace Tarn::Framework::Network
