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

    /// The first address found, whatever its family; nothing when cancelled. Throws `Engine::IoError` when the name
    /// was not found.
    std::optional<EndPoint> Wait();

    void Cancel();

    /// What the resolver's thread shares with the waiting one.
    struct Request;

private:
    // Shared with the resolver, which may still be working on it when this object is gone.
    std::shared_ptr<Request> request_;
};

} // namespace Tarn::Framework::Network
