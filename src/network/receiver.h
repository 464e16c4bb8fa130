#pragma once

#include "core/cqueue.h"
#include "core/loop_byte_buffer.h"
#include "engine/base/delegate.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace Tarn::Framework::Network {

template <class... Messages>
class Receiver;

/// What a session hands the bytes it receives to: a decoder over a receive ring, fed on the session's receive thread,
/// whose messages reach the main thread through `Update`. Owned by the session's subclass.
template <>
class Receiver<> {
public:
    static constexpr int kReceiveRingSize = 4096;

    virtual ~Receiver() = default;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    /// Appends the first `count` bytes to the ring and decodes, on the calling thread: the receive thread, or the main
    /// thread for bytes that a script feeds in. Throws `Engine::IndexError` when `count` is negative or beyond `bytes`.
    void Receive(std::span<const std::uint8_t> bytes, int count) {
        buffer_.WriteBytes(bytes, 0, count);
        OnReceive();
    }

    /// The same for bytes in a string, as scripts hold them.
    void Receive(std::string_view bytes, int count) {
        Receive(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), count);
    }

    /// Main thread: delivers what has been decoded.
    virtual void Update() = 0;

    /// Forgets buffered bytes. Only while no receive thread runs.
    virtual void Reset() { buffer_.Reset(); }

protected:
    Receiver() = default;

    /// Decodes what the ring holds.
    virtual void OnReceive() = 0;

    Core::LoopByteBuffer buffer_{kReceiveRingSize};
    Core::IByteBufferReader& receiveBuffer_ = buffer_;
};

/// A receiver of messages made of an id and a body. The decoder queues them on the receive thread; `Update` hands
/// each one, on the main thread, to every listener in subscription order, and then to `DoDispach`. A listener that
/// joins or leaves during a delivery counts from the next message.
template <class Id, class Body>
class Receiver<Id, Body> : public Receiver<> {
public:
    using Handler = Engine::Delegate<void(Id, const Body&)>;

    /// Main thread. The listeners of every delivered message, in subscription order.
    Engine::Event<Id, const Body&> OnReceived;

    /// With no listener the messages stay queued. An exception from a listener ends the update; its message is
    /// dropped, and the rest wait for the next update.
    void Update() override {
        if (!OnReceived) return;
        while (QueueCount() > 0) {
            Id id{};
            Body body{};
            Dequeue(id, body);
            OnReceived(id, body);
            DoDispach(id, std::move(body));
        }
    }

    /// Messages decoded and not yet delivered. Any thread.
    int QueueCount() const { return bodies_.Count(); }

protected:
    /// The receive thread.
    void Enqueue(Id id, Body body) {
        ids_.Enqueue(std::move(id));
        // The body goes in last: a message counts once both parts are in.
        bodies_.Enqueue(std::move(body));
    }

    /// Called once for each delivered message, after its listeners.
    virtual void DoDispach(Id, Body) {}

private:
    void Dequeue(Id& id, Body& body) {
        id = ids_.Dequeue();
        body = bodies_.Dequeue();
    }

    static constexpr int kQueueCapacity = 16;

    Core::Collections::CQueue<Id> ids_{kQueueCapacity};
    Core::Collections::CQueue<Body> bodies_{kQueueCapacity};
};

} // namespace Tarn::Framework::Network
