#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace Engine {

/// One piece of loading work for the loading thread: reading and decoding, never making engine objects. It is shared
/// by the main thread, which queued it, and the loading thread, which runs it.
class LoadJob {
public:
    using Work = std::function<void(LoadJob&)>;

    explicit LoadJob(Work work, int priority) : work_(std::move(work)), priority_(priority) {}

    /// Of the queued jobs, the one with the highest priority runs first; among equal ones the oldest.
    int Priority() const { return priority_.load(std::memory_order_relaxed); }
    void SetPriority(int priority) { priority_.store(priority, std::memory_order_relaxed); }

    /// From 0 to 1 while it runs. The work reports it.
    float Progress() const { return progress_.load(std::memory_order_relaxed); }
    void ReportProgress(float progress) { progress_.store(progress, std::memory_order_relaxed); }

    /// Whether the work has ended. Once it has, what it left is safe to read on the main thread.
    bool Finished() const { return finished_.load(std::memory_order_acquire); }

    /// Rises in the order in which jobs finished.
    std::uint64_t FinishOrder() const { return finishOrder_; }

    /// What the work threw, if it did.
    std::exception_ptr Failure() const { return failure_; }

private:
    friend class LoadQueue;

    Work work_;
    std::atomic<int> priority_;
    std::atomic<float> progress_ = 0;
    std::atomic<bool> finished_ = false;
    bool running_ = false;
    std::uint64_t queueOrder_ = 0;
    std::uint64_t finishOrder_ = 0;
    std::exception_ptr failure_;
};

/// The queue of the loading thread, which the engine's thread pool lends. Jobs run one at a time, by priority.
class LoadQueue {
public:
    /// Queues the work. Main thread.
    static std::shared_ptr<LoadJob> Queue(LoadJob::Work work, int priority);

    /// Returns when the job has finished: one still queued runs at once on this thread, one that runs is waited for.
    static void Finish(LoadJob& job);

    /// Returns when no job is queued or running, for a caller that must not go on before the loads are read.
    static void WaitUntilIdle();

private:
    static void Drain();
    static void Run(LoadJob& job);
};

} // namespace Engine
