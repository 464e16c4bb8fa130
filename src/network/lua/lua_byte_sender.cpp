/*
 * Writes each message into the send ring as a length followed by the body, then wakes the
 * session's send thread. Arguments and session are checked before the first byte is written, so a
 * call refused there leaves no partial frame behind.
 */
#include "network/lua/lua_byte_sender.h"

#include "engine/base/errors.h"

#include <cstring>

namespace Tarn::Framework::Network::Lua {

LuaByteSender::LuaByteSender() : bodyByteBuffer_(kFirstBodySize) {}

void LuaByteSender::Send(int id, int bodyLength, const std::uint8_t* bodySource) {
    if (bodyLength < 0) throw Engine::ArgumentError("A body cannot be {} bytes long.", bodyLength);
    if (bodyLength > 0 && !bodySource) throw Engine::ArgumentError("A body of {} bytes is missing.", bodyLength);
    if (!session_) throw Engine::InvalidOperationError("The sender belongs to no session.");
    if (bodyByteBuffer_.size() < static_cast<std::size_t>(bodyLength)) {
        bodyByteBuffer_ = std::vector<std::uint8_t>(static_cast<std::size_t>(bodyLength));
    }
    if (bodyLength > 0) std::memcpy(bodyByteBuffer_.data(), bodySource, static_cast<std::size_t>(bodyLength));
    Encode(id, bodyLength, bodyByteBuffer_);
    DoSend();
}

void LuaByteSender::Send(int id, std::string_view body) {
    if (body.size() > static_cast<std::size_t>(INT32_MAX)) throw Engine::ArgumentError("A body is too long to send.");
    Send(id, static_cast<int>(body.size()), reinterpret_cast<const std::uint8_t*>(body.data()));
}

void LuaByteSender::Encode(int, int bodyLength, std::span<const std::uint8_t> body) {
    sendBuffer_.WriteInt(bodyLength);
    // The count bounds the write because the array may be longer than this body: after one of 5000
    // bytes, a body of 10 sends only the first 10.
    sendBuffer_.WriteBytes(body, 0, bodyLength);
}

} // namespace Tarn::Framework::Network::Lua
