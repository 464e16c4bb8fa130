/*
 * Runs posted tasks on a growing set of threads that share one queue under one mutex. `Post`
 * queues a task, and each thread loops in `Work`, taking tasks from `NextTask` until it is told to
 * stop and the queue is empty.
 */
#include "engine/base/thread_pool.h"

#include "engine/base/log.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Engine::ThreadPool {
namespace {

class Pool {
public:
    ~Pool() { Join(); }

    void Post(std::function<void()> task) {
        const std::scoped_lock lock(mutex_);
        tasks_.push_back(std::move(task));
        // A woken thread counts as idle until it takes its task off the queue, so both numbers
        // change under the same lock. With one idle thread and two queued tasks, 2 > 1 starts
        // another.
        if (tasks_.size() > idle_) threads_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
        wake_.notify_one();
    }

    void Join() {
        // A task that is finishing may post another, and so start a thread.
        while (!TakeThreads().empty()) {
        }
    }

private:
    // The caller's temporary vector stops and joins the threads as it is destroyed, after the lock
    // is released. Joining under the lock would deadlock, since a thread needs it to leave
    // `NextTask`.
    std::vector<std::jthread> TakeThreads() {
        const std::scoped_lock lock(mutex_);
        return std::exchange(threads_, {});
    }

    void Work(const std::stop_token& stop) {
        while (const std::function<void()> task = NextTask(stop)) RunLogged(task);
    }

    /// Empty once the thread is to stop and no task is left.
    std::function<void()> NextTask(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        ++idle_;
        // Returns the predicate's value even after a stop request, so tasks still queued are run
        // before the thread ends.
        const bool found = wake_.wait(lock, stop, [this] { return !tasks_.empty(); });
        --idle_;
        if (!found) return {};
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        return task;
    }

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> tasks_;
    std::size_t idle_ = 0;
    std::vector<std::jthread> threads_;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

} // namespace

void Post(std::function<void()> task) {
    ThePool().Post(std::move(task));
}

void Join() {
    ThePool().Join();
}

} // namespace Engine::ThreadPool
