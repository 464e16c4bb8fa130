#pragma once

#include <memory>
#include <vector>

namespace Tarn::Framework::Network {

class Session;

/// The registry of every session: from the first session on, it steps them all once a frame from `TarnCore`'s update
/// list, disconnects the connected ones from its quit list, and stops every session's threads before the pool's
/// threads are joined at the end of the process. Main thread.
class NetworkManager {
public:
    NetworkManager() = delete;

    /// Called by the `Session` constructor and destructor.
    static void RegisterSession(Session& session);
    static void UnregisterSession(Session& session);

    /// Keeps a session until the process ends, for owners such as scripts that may drop theirs.
    static void Keep(std::shared_ptr<Session> session);

    /// The sessions in construction order.
    static const std::vector<Session*>& Sessions();

private:
    /// `Update` of every session in list order; a session made during the pass is stepped in it too.
    static void UpdateSessions();

    /// Disconnects every connected session.
    static void OnApplicationQuit();

    static void Stop();
};

} // namespace Tarn::Framework::Network
