#include "network/host_lookup.h"

#include "engine/base/errors.h"

#include <netdb.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace Tarn::Framework::Network {
namespace {

/// How long one wait for the resolver lasts before it looks for a cancel, in nanoseconds.
constexpr long kWaitSlice = 10'000'000;

} // namespace

struct HostLookup::Request {
    explicit Request(const std::string& name) : host(name) {
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        block.ar_name = host.c_str();
        block.ar_request = &hints;
    }

    ~Request() {
        if (block.ar_result) freeaddrinfo(block.ar_result);
    }

    std::string host;
    addrinfo hints{};
    gaicb block{};
    std::atomic<bool> cancelled = false;
};

namespace {

/// Requests that were given up while the resolver still worked on them. They are kept, since it writes into them
/// until it is done.
void Orphan(std::unique_ptr<HostLookup::Request> request) {
    static std::mutex lock;
    static auto* orphans = new std::vector<std::unique_ptr<HostLookup::Request>>();
    const std::scoped_lock guard(lock);
    orphans->push_back(std::move(request));
}

} // namespace

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer cannot follow the resolver's own threads, which it sees allocate before they exist. There the
// look-up blocks the waiting thread instead, and an unanswered one holds up the end of the process.
constexpr bool kResolverThreads = false;
#else
constexpr bool kResolverThreads = true;
#endif

HostLookup::HostLookup(const std::string& host) : request_(std::make_unique<Request>(host)) {
    if (!kResolverThreads) return;
    // The resolver tells nobody when it is done: a thread of its own running our code would be a thread that the
    // rest of the process does not know.
    gaicb* list[] = {&request_->block};
    const int result = getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr);
    if (result != 0) throw Engine::IoError(fmt::format("Cannot look up \"{}\": {}", host, gai_strerror(result)));
}

HostLookup::~HostLookup() {
    if (kResolverThreads && gai_error(&request_->block) == EAI_INPROGRESS &&
        gai_cancel(&request_->block) == EAI_NOTCANCELED) {
        Orphan(std::move(request_));
    }
}

std::optional<EndPoint> HostLookup::Wait() {
    int result = 0;
    if (kResolverThreads) {
        const gaicb* list[] = {&request_->block};
        const timespec slice{0, kWaitSlice};
        while (gai_error(&request_->block) == EAI_INPROGRESS) {
            if (request_->cancelled) return std::nullopt;
            gai_suspend(list, 1, &slice);
        }
        result = gai_error(&request_->block);
    } else {
        result = getaddrinfo(request_->host.c_str(), nullptr, &request_->hints, &request_->block.ar_result);
    }
    if (request_->cancelled) return std::nullopt;
    if (result != 0) {
        throw Engine::IoError(fmt::format("Cannot look up \"{}\": {}", request_->host, gai_strerror(result)));
    }
    const addrinfo* first = request_->block.ar_result;
    if (!first) throw Engine::IndexError("The name \"{}\" has no address.", request_->host);
    EndPoint point;
    std::memcpy(&point.address, first->ai_addr, first->ai_addrlen);
    point.length = first->ai_addrlen;
    return point;
}

void HostLookup::Cancel() {
    request_->cancelled = true;
}

} // namespace Tarn::Framework::Network
