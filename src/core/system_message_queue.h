#pragma once

#include "core/async_task.h"
#include "core/singleton.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace Tarn {

/// The first-in first-out queue of internal messages from pool threads to the main thread. Any thread may use it.
class SystemMessageQueue final : public Singleton<SystemMessageQueue> {
public:
    SystemMessageQueue() = default;

    void Offer(std::unique_ptr<IInternalMessage> internalMessage);

    /// The oldest message, taken out, or null when there is none.
    std::unique_ptr<IInternalMessage> Poll();

    /// Takes no lock, so a message offered meanwhile may not be counted yet.
    int GetCount() const { return count_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    std::deque<std::unique_ptr<IInternalMessage>> messageQueue_;
    std::atomic<int> count_ = 0;
};

} // namespace Tarn
