#include "network/host_lookup.h"

#include "engine/base/errors.h"

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace Tarn::Framework::Network {

struct HostLookup::Request {
    explicit Request(const std::string& name) : host(name) {
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        block.ar_name = host.c_str();
        block.ar_request = &hints;
    }

    ~Request() {
        if (block.ar_result) freeaddrinfo(block.ar_result);
        if (done >= 0) close(done);
        if (cancelled >= 0) close(cancelled);
    }

    std::string host;
    addrinfo hints{};
    gaicb block{};
    int done = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    int cancelled = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
};

namespace {

void Signal(int fd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

/// Runs on a resolver thread when the answer is in. It holds its own reference to the request.
void Answered(sigval value) {
    const std::unique_ptr<std::shared_ptr<HostLookup::Request>> holder(
        static_cast<std::shared_ptr<HostLookup::Request>*>(value.sival_ptr));
    Signal((*holder)->done);
}

} // namespace

HostLookup::HostLookup(const std::string& host) : request_(std::make_shared<Request>(host)) {
    if (request_->done < 0 || request_->cancelled < 0) throw Engine::IoError("Cannot prepare a name look-up", errno);
    auto holder = std::make_unique<std::shared_ptr<Request>>(request_);
    sigevent notification{};
    notification.sigev_notify = SIGEV_THREAD;
    notification.sigev_notify_function = Answered;
    notification.sigev_value.sival_ptr = holder.get();
    gaicb* list[] = {&request_->block};
    const int result = getaddrinfo_a(GAI_NOWAIT, list, 1, &notification);
    if (result != 0) throw Engine::IoError(fmt::format("Cannot look up \"{}\": {}", host, gai_strerror(result)));
    holder.release();
}

std::optional<EndPoint> HostLookup::Wait() {
    pollfd fds[] = {{request_->done, POLLIN, 0}, {request_->cancelled, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0) {
        if (errno != EINTR) throw Engine::IoError("Cannot wait for a name look-up", errno);
    }
    if (fds[1].revents != 0) return std::nullopt;

    const int result = gai_error(&request_->block);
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
    Signal(request_->cancelled);
}

} // namespace Tarn::Framework::Network
