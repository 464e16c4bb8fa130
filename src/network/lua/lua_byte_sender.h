#pragma once

#include "network/sender.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Tarn::Framework::Network::Lua {

/// Frames outgoing bodies: a signed 32-bit length, most significant byte first, then the body; the id stays off the
/// wire. Main thread.
class LuaByteSender : public Sender<int, int, const std::uint8_t*> {
public:
    LuaByteSender();

    /// Sends the `bodyLength` bytes at `bodySource`. Throws `Engine::ArgumentError` for a negative length,
    /// `Engine::InvalidOperationError` when the sender belongs to no session and `SessionDisconnectException` when
    /// its session is not connected (the frame then waits in the ring until the next connect forgets it).
    void Send(int id, int bodyLength, const std::uint8_t* bodySource) override;

    /// The same for a body given whole, as scripts give it.
    void Send(int id, std::string_view body);

private:
    static constexpr int kFirstBodySize = 1024;

    void Encode(int id, int bodyLength, std::span<const std::uint8_t> body);

    /// Grows only, to the length of the largest body so far.
    std::vector<std::uint8_t> bodyByteBuffer_;
};

} // namespace Tarn::Framework::Network::Lua
