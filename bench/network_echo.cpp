// A client streams 1 KiB frames to an echo peer on loopback and reads the echoes as they come, with up to 32 frames
// in flight: through a framed byte session, and through a plain socket that sends each frame with one call and reads
// each echo with one. One iteration is one frame out and one back. The session's time should stay within twice the
// socket's. The counter "large_allocs" gives the allocations of 1 KiB or more per frame in steady traffic, on any
// thread: received bodies come from the session's pool, so it should be 0.

#include "engine/base/errors.h"
#include "network/lua/lua_byte_session.h"

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<long> largeAllocations = 0;

constexpr std::size_t kLarge = 1024;
constexpr int kBodySize = 1024;
constexpr int kFrameSize = kBodySize + 4;
constexpr int kInFlight = 32;

void* Allocate(std::size_t size) {
    if (size >= kLarge) largeAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}

void* operator new[](std::size_t size) {
    return Allocate(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

void SetNoDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

/// Sends back whatever one connection brings, until it closes.
class EchoPeer {
public:
    EchoPeer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 4) != 0) {
            throw Engine::IoError("The echo peer cannot listen", errno);
        }
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::jthread([this] { Echo(); });
    }

    ~EchoPeer() {
        thread_.join();
        close(listener_);
    }

    int Port() const { return port_; }

private:
    void Echo() {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        SetNoDelay(fd);
        std::vector<char> buffer(1 << 16);
        while (true) {
            const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            for (ssize_t sent = 0; sent < n;) {
                const ssize_t m = send(fd, buffer.data() + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
                if (m <= 0) break;
                sent += m;
            }
        }
        close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::jthread thread_;
};

constexpr int kWarmUpFrames = 10'000;

void Report(benchmark::State& state, long allocationsBefore) {
    state.SetBytesProcessed(state.iterations() * kFrameSize * 2);
    state.counters["large_allocs"] = benchmark::Counter(
        static_cast<double>(largeAllocations.load() - allocationsBefore) / static_cast<double>(state.iterations()));
}

void EchoSession(benchmark::State& state) {
    using Tarn::Framework::Network::SessionState;
    using Tarn::Framework::Network::Lua::ByteBuffer;
    using Tarn::Framework::Network::Lua::LuaByteSession;
    EchoPeer peer;
    LuaByteSession session;
    long received = 0;
    session.LuaByteReceiver().Listen([&](int, const ByteBuffer& body) {
        if (body.length != kBodySize) throw Engine::FormatError("An echo came back changed.");
        ++received;
    });
    bool connected = false;
    session.Connect("127.0.0.1", peer.Port(), [&](bool result) { connected = result; });
    while (session.State() != SessionState::Disconnected && !connected) session.Update();
    if (!connected) {
        state.SkipWithError("no connection");
        return;
    }

    const std::string body(kBodySize, 'e');
    long sent = 0;
    const auto awaitEchoes = [&](long atMostInFlight) {
        while (sent - received > atMostInFlight) {
            session.Update();
            if (sent - received > atMostInFlight) std::this_thread::yield();
        }
    };
    const auto frame = [&] {
        session.LuaByteSender().Send(0, body);
        ++sent;
        awaitEchoes(kInFlight - 1);
    };

    // The pool holds as many bodies as have waited at once, so before the clock runs a whole window waits for its
    // dispatch: the pool and the rings reach the size that steady traffic needs.
    for (int round = 0; round < kWarmUpFrames / kInFlight; ++round) {
        for (int i = 0; i < kInFlight; ++i) session.LuaByteSender().Send(0, body);
        sent += kInFlight;
        while (session.LuaByteReceiver().QueueCount() < kInFlight) std::this_thread::yield();
        awaitEchoes(0);
    }

    const long allocationsBefore = largeAllocations.load();
    for (auto _ : state) frame();
    Report(state, allocationsBefore);
    awaitEchoes(0);
    session.Disconnect();
}

void EchoSocket(benchmark::State& state) {
    EchoPeer peer;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    SetNoDelay(fd);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(peer.Port()));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        state.SkipWithError("no connection");
        return;
    }

    std::vector<char> frame(kFrameSize, 'e');
    frame[0] = frame[1] = frame[3] = 0;
    frame[2] = kBodySize >> 8;
    std::vector<char> echo(kFrameSize);
    long inFlight = 0;
    const auto receiveOne = [&] {
        if (recv(fd, echo.data(), echo.size(), MSG_WAITALL) != kFrameSize) {
            throw Engine::IoError("The echo peer went away", errno);
        }
        --inFlight;
    };
    const auto frameOnce = [&] {
        if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != kFrameSize) {
            throw Engine::IoError("The echo peer went away", errno);
        }
        if (++inFlight == kInFlight) receiveOne();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frameOnce();

    const long allocationsBefore = largeAllocations.load();
    for (auto _ : state) frameOnce();
    Report(state, allocationsBefore);
    while (inFlight > 0) receiveOne();
    close(fd);
}

} // namespace

BENCHMARK(EchoSession)->Name("network/echo/session")->UseRealTime();
BENCHMARK(EchoSocket)->Name("network/echo/socket")->UseRealTime();
