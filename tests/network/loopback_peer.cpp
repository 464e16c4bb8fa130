/*
 * Gives the tests a real TCP peer, driven by blocking calls on the test's own thread. A listening
 * socket takes a port chosen by the kernel, and Accept turns each waiting connect into a
 * PeerConnection that owns its descriptor. Waits go through poll with a limit, so a session that
 * stays silent fails the test instead of hanging it. Helpers build frames by hand and count
 * descriptors and threads through /proc, for comparing before and after.
 */
#include "loopback_peer.h"

#include "engine/base/errors.h"
#include "network/socket.h"

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace Testing {
namespace {

constexpr int kPatience = 60'000; // milliseconds

// A result of 0 means that the time ran out; poll sets no errno then, so ETIMEDOUT stands in. An
// error or hang-up on the socket also ends the wait, and the send or recv that follows reports it.
void Await(int fd, short events) {
    pollfd entry{fd, events, 0};
    const int n = poll(&entry, 1, kPatience);
    if (n <= 0) throw Engine::IoError("The test peer waited in vain", n < 0 ? errno : ETIMEDOUT);
}

// Port 0 lets the kernel pick a free port, which PortOf reads back afterwards.
int Listen(std::string_view address, int port, int backlog) {
    using Tarn::Framework::Network::EndPoint;
    const EndPoint point = EndPoint::Parse(address).value().WithPort(port);
    const int fd = socket(point.Family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // An IPv6-only socket makes no claim on the IPv4 side, so AlsoListenOn can ask for the same
    // port number there.
    if (point.Family() == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&point.address), point.length) != 0 || listen(fd, backlog) != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        close(fd);
        throw Engine::IoError("The test peer cannot listen", error);
    }
    return fd;
}

int PortOf(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

int CountEntries(const char* folder) {
    DIR* dir = opendir(folder);
    int count = 0;
    while (const dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
    return count - 1; // the listing's own descriptor or nothing: callers compare counts
}

} // namespace

// Takes ownership of the descriptor. TCP_NODELAY stops the kernel from holding small writes back
// to merge them, which SendByteByByte depends on.
PeerConnection::PeerConnection(int fd) : fd_(fd) {
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

PeerConnection::~PeerConnection() {
    Close();
}

void PeerConnection::Send(std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        Await(fd_, POLLOUT);
        // send may accept only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error; the default SIGPIPE would end the test process.
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) throw Engine::IoError("The test peer cannot send", errno);
        sent += static_cast<std::size_t>(n);
    }
}

void PeerConnection::SendByteByByte(std::string_view bytes) {
    for (const char byte : bytes) Send({&byte, 1});
}

std::string PeerConnection::Receive(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t received = 0;
    while (received < count) {
        Await(fd_, POLLIN);
        // Asks for no more than is still missing, so bytes of a following frame stay in the socket
        // for the next call.
        const ssize_t n = recv(fd_, bytes.data() + received, count - received, 0);
        if (n < 0) throw Engine::IoError("The test peer cannot receive", errno);
        if (n == 0) throw Engine::IoError("The session closed after " + std::to_string(received) + " bytes");
        received += static_cast<std::size_t>(n);
    }
    return bytes;
}

std::string PeerConnection::ReceiveUntilClosed() {
    std::string bytes;
    char chunk[4096];
    while (true) {
        Await(fd_, POLLIN);
        const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        // A reset counts as closed too: the error is swallowed and the bytes read so far are
        // returned.
        if (n <= 0) return bytes;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

void PeerConnection::Reset() {
    // Lingering switched on with a time of 0 makes close drop unsent data and send a reset, so the
    // option must be set before Close.
    const linger abort{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    Close();
}

void PeerConnection::Close() {
    if (fd_ >= 0) close(fd_);
    // Makes a second Close harmless, as when the destructor follows an explicit one. Closing the
    // old number again could hit a descriptor opened since.
    fd_ = -1;
}

LoopbackPeer::LoopbackPeer(std::string_view address, int backlog)
    : fd_(Listen(address, 0, backlog)), port_(PortOf(fd_)) {}

LoopbackPeer::~LoopbackPeer() {
    close(fd_);
    if (second_ >= 0) close(second_);
}

bool LoopbackPeer::AlsoListenOn(std::string_view address) {
    try {
        // On failure second_ stays -1, which Accept and the destructor take to mean that there is
        // no second socket.
        second_ = Listen(address, port_, 64);
        return true;
    } catch (const Engine::IoError&) {
        return false;
    }
}

std::unique_ptr<PeerConnection> LoopbackPeer::Accept() {
    pollfd entries[] = {{fd_, POLLIN, 0}, {second_, POLLIN, 0}};
    // With no second socket only the first entry is polled. When both are ready the first wins,
    // and the other connect waits in its backlog for the next Accept.
    if (poll(entries, second_ >= 0 ? 2 : 1, kPatience) <= 0) throw Engine::IoError("Nobody connected to the peer");
    const int from = entries[0].revents != 0 ? fd_ : second_;
    const int fd = accept4(from, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) throw Engine::IoError("The test peer cannot accept", errno);
    return std::make_unique<PeerConnection>(fd);
}

int ClosedPort() {
    const int fd = Listen("127.0.0.1", 0, 1);
    const int port = PortOf(fd);
    close(fd);
    return port;
}

std::string LengthPrefix(std::int32_t length) {
    // Unsigned, so that negative lengths can be built as well: -1 becomes FF FF FF FF, 300 becomes
    // 00 00 01 2C.
    const auto bits = static_cast<std::uint32_t>(length);
    return {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
            static_cast<char>(bits)};
}

std::string Frame(std::string_view body) {
    return LengthPrefix(static_cast<std::int32_t>(body.size())) + std::string(body);
}

int OpenDescriptors() {
    return CountEntries("/proc/self/fd");
}

int RunningThreads() {
    // A joined thread leaves the list a little after its join returns, later still under an emulator; so the count
    // is the one that holds for 100 ms, within 5 s. A thread that leaks stays in it.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
    int count = CountEntries("/proc/self/task");
    Clock::time_point since = Clock::now();
    while (Clock::now() < end && Clock::now() - since < std::chrono::milliseconds(100)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int now = CountEntries("/proc/self/task");
        // Any change starts the 100 ms anew. A count that never settles is returned as last seen
        // once the 5 s are over.
        if (now != count) {
            count = now;
            since = Clock::now();
        }
    }
    return count;
}

} // namespace Testing
