#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Tarn::Framework::Network {

/// A wait handle that lets one waiter through per signal. A signal given while nobody waits stays set until the next
/// wait, which then returns at once. Any thread; signalling a handle that is set already costs one atomic operation.
class AutoResetEvent {
public:
    void Set() {
        if (signalled_.exchange(true)) return;
        // Taking the lock orders this signal after a waiter's last look at the flag, so the notification reaches it.
        { const std::scoped_lock lock(mutex_); }
        changed_.notify_one();
    }

    void WaitOne() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return signalled_.exchange(false); });
    }

private:
    std::atomic<bool> signalled_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
};

} // namespace Tarn::Framework::Network
