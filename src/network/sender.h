#pragma once

#include "core/loop_byte_buffer.h"

namespace Tarn::Framework::Network {

class Session;

template <class... Message>
class Sender;

/// What a session sends from: a ring that the sender fills on the main thread and the session's send thread drains
/// onto the socket. Owned by the session's subclass.
template <>
class Sender<> {
public:
    static constexpr int kSendRingSize = 4'194'304;

    virtual ~Sender() = default;
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    void Init(Session* session) { session_ = session; }
    Session* GetSession() const { return session_; }

    /// The ring as the send thread reads it.
    Core::IByteBufferReader& GetBuffer() { return sendBuffer_; }

protected:
    Sender() = default;

    /// Main thread, after a message has been written into the ring: wakes the send thread. Throws
    /// `SessionDisconnectException` when the session is not connected; the message then stays in the ring until the
    /// next connect forgets it.
    void DoSend();

    Core::LoopByteBuffer sendBuffer_{kSendRingSize};
    Session* session_ = nullptr;
};

/// A sender of messages of three parts.
template <class T0, class T1, class T2>
class Sender<T0, T1, T2> : public Sender<> {
public:
    virtual void Send(T0, T1, T2) = 0;
};

} // namespace Tarn::Framework::Network
