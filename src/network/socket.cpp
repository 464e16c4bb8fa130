/*
 * Turns POSIX stream sockets into blocking calls that another thread can end at any time. An
 * address is parsed and given its port, `BeginConnect` starts the connect, and `FinishConnect`
 * waits for it when it is not done at once; bytes then move through `SendAll` and `Receive` on a
 * blocking descriptor. Each socket carries an eventfd that `Wait` polls beside it, which lets
 * `Shutdown` wake a wait that is still on its way to a connection. Interrupted sends, receives and
 * polls are repeated rather than reported.
 */
#include "network/socket.h"

#include "engine/base/errors.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Tarn::Framework::Network {
namespace {

constexpr int kHighestPort = 65535;

void SetOption(int fd, int level, int name) {
    const int on = 1;
    if (setsockopt(fd, level, name, &on, sizeof on) != 0) throw Engine::IoError("Cannot set a socket option", errno);
}

void SetBlocking(int fd, bool blocking) {
    // The flags are read first so that only O_NONBLOCK changes and the others stay as they were.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) != 0) {
        throw Engine::IoError("Cannot set the blocking mode of a socket", errno);
    }
}

} // namespace

std::optional<EndPoint> EndPoint::Parse(std::string_view text) {
    // `inet_pton` needs a terminated string, which a `string_view` does not promise.
    const std::string copy(text);
    EndPoint point;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&point.address);
    if (inet_pton(AF_INET, copy.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        point.length = sizeof(sockaddr_in);
        return point;
    }
    // Both views lie over the same storage, and the family is set only after a successful parse.
    // "::1" fails as IPv4 and is then read here as IPv6.
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&point.address);
    if (inet_pton(AF_INET6, copy.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        point.length = sizeof(sockaddr_in6);
        return point;
    }
    return std::nullopt;
}

EndPoint EndPoint::WithPort(int port) const {
    // Checked before the cast to 16 bits, which would turn 65536 into port 0.
    if (port < 0 || port > kHighestPort) throw Engine::ArgumentError("The port {} is outside 0 to 65535.", port);
    EndPoint point = *this;
    // Socket addresses hold the port in network byte order: 8080 is 0x1F90 and is stored as the
    // bytes 1F 90.
    const auto networkPort = htons(static_cast<std::uint16_t>(port));
    if (Family() == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&point.address)->sin6_port = networkPort;
    } else {
        reinterpret_cast<sockaddr_in*>(&point.address)->sin_port = networkPort;
    }
    return point;
}

// Gives the address without its port. The buffer starts zeroed, so an end point with no family
// yields an empty string when `inet_ntop` refuses it.
std::string EndPoint::ToString() const {
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = Family() == AF_INET6
                          ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr)
                          : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&address)->sin_addr);
    inet_ntop(Family(), raw, text, sizeof text);
    return text;
}

Socket::Socket(int family) {
    fd_ = socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd_ < 0) throw Engine::IoError("Cannot create a socket", errno);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        // `close` may overwrite `errno`, so the cause is saved first.
        const int error = errno;
        close(fd_);
        throw Engine::IoError("Cannot create a socket's wake-up", error);
    }
    // The destructor does not run for an object whose constructor throws, so both descriptors are
    // closed here.
    try {
        SetOption(fd_, SOL_SOCKET, SO_KEEPALIVE);
        SetOption(fd_, IPPROTO_TCP, TCP_NODELAY);
    } catch (...) {
        close(fd_);
        close(wake_);
        throw;
    }
}

Socket::~Socket() {
    close(fd_);
    close(wake_);
}

bool Socket::BeginConnect(const EndPoint& endPoint) {
    // Non-blocking only while connecting, so that the wait for it can be woken.
    SetBlocking(fd_, false);
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&endPoint.address), endPoint.length) == 0) {
        SetBlocking(fd_, true);
        return true;
    }
    // EINPROGRESS is the normal answer of a non-blocking connect: `FinishConnect` learns the
    // outcome later.
    if (errno != EINPROGRESS) throw Engine::IoError("Cannot connect to " + endPoint.ToString(), errno);
    return false;
}

bool Socket::FinishConnect() {
    if (!Wait(POLLOUT)) return false;
    int error = 0;
    socklen_t length = sizeof error;
    // Becoming writable only says that the connect has ended. SO_ERROR says how: 0 for success, or
    // an error such as ECONNREFUSED.
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) throw Engine::IoError("Cannot connect", error);
    SetBlocking(fd_, true);
    return true;
}

bool Socket::WaitWritable() {
    return Wait(POLLOUT);
}

void Socket::SendAll(std::span<const std::uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // `send` may take only part of the bytes: of 10, it may accept 4, and the next round sends
        // 6 from offset 4. An empty span sends nothing.
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Engine::IoError("Cannot send", errno);
        }
        sent += static_cast<std::size_t>(n);
    }
}

int Socket::Receive(std::span<std::uint8_t> into) {
    // A plain blocking receive: one call per read. `Shutdown` ends it, as it ends every wait.
    while (true) {
        const ssize_t n = recv(fd_, into.data(), into.size(), 0);
        // An empty span would also give 0, which callers take for a closed connection, so `into`
        // must have room.
        if (n >= 0) return static_cast<int>(n);
        if (errno != EINTR) throw Engine::IoError("Cannot receive", errno);
    }
}

// Two steps, because two kinds of wait exist: `shutdown` ends a blocked `send` or `recv`, and the
// eventfd ends a `poll`, even before there is a connection. The eventfd is never read, so it stays
// readable and each later `Wait` returns false at once.
void Socket::Shutdown() {
    shutdown(fd_, SHUT_RDWR);
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

bool Socket::Wait(short events) {
    pollfd fds[] = {{fd_, events, 0}, {wake_, POLLIN, 0}};
    while (true) {
        const int n = poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Engine::IoError("Cannot wait for a socket", errno);
        }
        // The wake-up is looked at first, so a shutdown wins when the socket becomes ready at the
        // same moment.
        if (fds[1].revents != 0) return false;
        // An error or a hang-up also ends the wait: the call that follows reports it.
        if (fds[0].revents != 0) return true;
    }
}

} // namespace Tarn::Framework::Network
