#pragma once

#include <condition_variable>
#include <mutex>

namespace Tarn::Framework::Network {

/// A wait handle that lets one waiter through per signal. A signal given while nobody waits stays set until the next
/// wait, which then returns at once. Any thread.
class AutoResetEvent {
public:
    void Set() {
        {
            const std::scoped_lock lock(mutex_);
            signalled_ = true;
        }
        changed_.notify_one();
    }

    void WaitOne() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
};

} // namespace Tarn::Framework::Network
