/*
 * Moves owned messages in at the back and out at the front of a deque, under one mutex.
 */
#include "core/system_message_queue.h"

namespace Tarn {

void SystemMessageQueue::Offer(std::unique_ptr<IInternalMessage> internalMessage) {
    const std::scoped_lock lock(mutex_);
    messageQueue_.push_back(std::move(internalMessage));
    // Stored before the lock is released, so that two callers cannot publish their counts in the
    // wrong order.
    count_.store(static_cast<int>(messageQueue_.size()), std::memory_order_release);
}

std::unique_ptr<IInternalMessage> SystemMessageQueue::Poll() {
    const std::scoped_lock lock(mutex_);
    if (messageQueue_.empty()) return nullptr;
    std::unique_ptr<IInternalMessage> message = std::move(messageQueue_.front());
    messageQueue_.pop_front();
    count_.store(static_cast<int>(messageQueue_.size()), std::memory_order_release);
    return message;
}

} // namespace Tarn
