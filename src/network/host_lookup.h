#pragma once

#include "network/socket.h"

#include <memory>
#include <optional>
#include <string>

namespace Tarn::Framework::Network {

/// One asynchronous look-up of a host name. The system resolver works on threads of its own; `Wait` blocks a thread
/// of ours until it has answered or until `Cancel`, so an unanswered look-up never holds up the end of the process.
/// Any thread may cancel; one thread waits.
class HostLookup {
public:
    /// Starts the look-up. Throws `Engine::IoError` when it cannot be started.
    explicit HostLookup(const std::string& host);
    ~HostLookup();

    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    /// The first address found, whatever its family; nothing when cancelled. Throws `Engine::IoError` when the name
    /// was not found.
    std::optional<EndPoint> Wait();

    void Cancel();

    /// What the resolver writes into.
    struct Request;

private:
    // The resolver may still be writing into the request when it is cancelled, so it may have to outlive this object.
    std::unique_ptr<Request> request_;
};

} // namespace Tarn::Framework::Network
