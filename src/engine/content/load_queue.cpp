/*
 * Takes queued loading work on a pool thread, highest priority first, and lets a caller who needs
 * a job now run it on its own thread. One mutex guards the list, the flags and the counters, and
 * it is released while work runs. A job goes from queued to running to finished, and the condition
 * variable wakes whoever waits for that.
 */
#include "engine/content/load_queue.h"

#include "engine/base/thread_pool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {
namespace {

std::mutex mutex;
std::condition_variable changed;
std::vector<std::shared_ptr<LoadJob>> queued;
bool draining = false;
bool runningAny = false;
std::uint64_t queueCount = 0;
std::uint64_t finishCount = 0;

} // namespace

std::shared_ptr<LoadJob> LoadQueue::Queue(LoadJob::Work work, int priority) {
    auto job = std::make_shared<LoadJob>(std::move(work), priority);
    const std::scoped_lock lock(mutex);
    job->queueOrder_ = ++queueCount;
    queued.push_back(job);
    // The flag is set and cleared under the lock that guards the queue, so a new job is either
    // seen by the Drain already under way or posts another.
    if (!std::exchange(draining, true)) ThreadPool::Post([] { Drain(); });
    return job;
}

void LoadQueue::Drain() {
    std::unique_lock lock(mutex);
    while (!queued.empty()) {
        // Priorities may change while jobs wait, so the choice is made when a job is taken.
        const auto next = std::max_element(queued.begin(), queued.end(), [](const auto& a, const auto& b) {
            // A later queue order counts as less: of priority 0 order 1, priority 1 order 2 and
            // priority 1 order 3, order 2 is taken.
            return a->Priority() != b->Priority() ? a->Priority() < b->Priority() : a->queueOrder_ > b->queueOrder_;
        });
        const std::shared_ptr<LoadJob> job = *next;
        queued.erase(next);
        job->running_ = true;
        runningAny = true;
        lock.unlock();
        Run(*job);
        lock.lock();
        runningAny = false;
        changed.notify_all();
    }
    draining = false;
    changed.notify_all();
}

void LoadQueue::Run(LoadJob& job) {
    try {
        job.work_(job);
    } catch (...) {
        job.failure_ = std::current_exception();
    }
    // Frees what the work captured before the job counts as finished.
    job.work_ = nullptr;
    const std::scoped_lock lock(mutex);
    job.finishOrder_ = ++finishCount;
    job.progress_.store(1, std::memory_order_relaxed);
    // Stored last, with release, so a thread that sees Finished() also sees the failure and the
    // finish order.
    job.finished_.store(true, std::memory_order_release);
}

void LoadQueue::Finish(LoadJob& job) {
    std::unique_lock lock(mutex);
    if (job.Finished()) return;
    if (!job.running_) {
        const auto found = std::find_if(queued.begin(), queued.end(), [&](const auto& j) { return j.get() == &job; });
        // Keeps the job alive through Run, as erasing drops the queue's reference.
        const std::shared_ptr<LoadJob> owned = *found;
        queued.erase(found);
        job.running_ = true;
        lock.unlock();
        Run(job);
        lock.lock();
        changed.notify_all();
        return;
    }
    changed.wait(lock, [&] { return job.Finished(); });
}

void LoadQueue::WaitUntilIdle() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [] { return queued.empty() && !runningAny && !draining; });
}

} // namespace Engine
