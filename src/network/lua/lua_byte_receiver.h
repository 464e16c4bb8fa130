#pragma once

#include "core/concurrent_byte_array_pool.h"
#include "network/lua/byte_buffer.h"
#include "network/receiver.h"

namespace Tarn::Framework::Network::Lua {

/// Cuts the received stream into frames: a signed 32-bit body length, most significant byte first, then the body.
/// Decoding runs on the receive thread and resumes where the last receive stopped; each body, in an array from the
/// pool, is queued with id 0 and goes back to the pool once the main thread has delivered it.
class LuaByteReceiver : public Receiver<int, ByteBuffer> {
public:
    static constexpr int MSG_ID_LENGTH = 4;
    static constexpr int MSG_BODYLENGTH_LENGTH = 4;
    /// The largest body, the largest array of the pool.
    static constexpr int kLargestBody = 8'396'799;

    enum class ReceiveReadState { Begin = 0, BodyLength = 1, Body = 2, End = 3, Id = 4 };

    LuaByteReceiver();

    /// Main thread.
    void Listen(Handler callback) { OnReceived += std::move(callback); }

    /// Forgets buffered bytes and a frame cut off; queued messages stay. Only while no receive thread runs.
    void Reset() override;

protected:
    void OnReceive() override { Decode(); }
    void DoDispach(int id, ByteBuffer body) override;

private:
    static constexpr int kPoolSize = 8'388'608;

    void Decode();
    /// False while more bytes are needed.
    bool DecodeLength();
    bool DecodeBody();

    ReceiveReadState state_ = ReceiveReadState::End;
    int msgId_ = 0;
    int msgBodyLength_ = 0;
    ConcurrentByteArrayPool bytePool_{kPoolSize};
};

} // namespace Tarn::Framework::Network::Lua
