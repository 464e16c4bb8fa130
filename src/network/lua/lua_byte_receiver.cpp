/*
 * Cuts the bytes in the receive ring into frames with a state machine that stops at an incomplete
 * part and resumes there on the next receive. Each body moves from the ring into a pooled array,
 * then into the queue, and its array returns to the pool after the listeners have run.
 */
#include "network/lua/lua_byte_receiver.h"

namespace Tarn::Framework::Network::Lua {

LuaByteReceiver::LuaByteReceiver() = default;

void LuaByteReceiver::Reset() {
    Receiver<int, ByteBuffer>::Reset();
    state_ = ReceiveReadState::End;
}

void LuaByteReceiver::Decode() {
    while (true) {
        switch (state_) {
        case ReceiveReadState::End:
            state_ = ReceiveReadState::BodyLength;
            break;
        case ReceiveReadState::BodyLength:
            // An incomplete part consumes nothing: with 00 00 00 03 61 62 buffered, the length 3
            // is taken and the two body bytes stay until a third arrives.
            if (!DecodeLength()) return;
            break;
        case ReceiveReadState::Body:
            if (!DecodeBody()) return;
            break;
        default:
            return;
        }
    }
}

bool LuaByteReceiver::DecodeLength() {
    if (receiveBuffer_.Count() < MSG_BODYLENGTH_LENGTH) return false;
    const int length = receiveBuffer_.ReadInt();
    if (length < 0 || length > kLargestBody) {
        throw Engine::FormatError("A frame's body length of {} is outside 0 to {}.", length, kLargestBody);
    }
    msgBodyLength_ = length;
    state_ = ReceiveReadState::Body;
    return true;
}

bool LuaByteReceiver::DecodeBody() {
    if (receiveBuffer_.Count() < msgBodyLength_) return false;
    ByteBuffer body{bytePool_.GetByteArray(msgBodyLength_), msgBodyLength_};
    receiveBuffer_.ReadBytes(body.array, msgBodyLength_);
    Enqueue(msgId_, std::move(body));
    state_ = ReceiveReadState::End;
    return true;
}

void LuaByteReceiver::DoDispach(int, ByteBuffer body) {
    bytePool_.ReturnByteArray(std::move(body.array));
}

} // namespace Tarn::Framework::Network::Lua
