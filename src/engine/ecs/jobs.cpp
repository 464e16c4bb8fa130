#include "engine/ecs/jobs.h"

#include "engine/base/errors.h"
#include "engine/ecs/command_buffer.h"
#include "engine/scene/application.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::Jobs {
namespace {

/// The size of a cache line, so that counters that different threads write do not share one.
constexpr std::size_t kCacheLine = 64;

/// Ranges per worker: a few, so that a thread that is late to start still finds work.
constexpr int kRangesPerWorker = 4;

/// Each worker records into a command buffer stream of its own.
constexpr int kMostWorkers = CommandBuffer::kMaxStreams;

thread_local int workerIndex = 0;
thread_local bool insideJob = false;

std::atomic<std::uint32_t> epoch{0};

struct Loop {
    Detail::RangeBody body;
    int count;
    int ranges;
    /// Apart from the fields above, which every thread reads for every range.
    alignas(kCacheLine) std::atomic<int> nextRange{0};
    std::mutex errorMutex;
    std::exception_ptr error;

    void RunRanges() {
        for (int range = nextRange.fetch_add(1); range < ranges; range = nextRange.fetch_add(1)) {
            const int begin = static_cast<int>(static_cast<std::int64_t>(count) * range / ranges);
            const int end = static_cast<int>(static_cast<std::int64_t>(count) * (range + 1) / ranges);
            try {
                body.run(body.context, begin, end);
            } catch (...) {
                const std::scoped_lock lock(errorMutex);
                if (!error) error = std::current_exception();
            }
        }
    }
};

/// A short wait inside a spinning loop.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__arm__) || defined(__aarch64__)
    __asm__ __volatile__("yield");
#else
    std::this_thread::yield();
#endif
}

/// The threads beside the main one. Between loops a worker spins for a while, since loops come in quick runs within
/// a frame, and then sleeps on the loop counter until the next loop; the main thread, waiting for the last range,
/// likewise spins and then sleeps on the count of busy workers. Both sleep on the atomics themselves: on a busy
/// machine, the broadcast of a condition variable can wait until the workers that the previous one woke have run,
/// and a yield can hand the processor to another program for a whole time slice. A frame forks many loops.
class Workers {
public:
    ~Workers() { Stop(); }

    int Count() const { return static_cast<int>(threads_.size()) + 1; }

    void Resize(int count) {
        Stop();
        stopping_.store(false);
        for (int index = 1; index < count; ++index) threads_.emplace_back([this, index] { Work(index); });
    }

    void Run(Loop& loop) {
        current_.store(&loop);
        generation_.fetch_add(1);
        // Costs no call into the system unless a worker sleeps.
        generation_.notify_all();
        loop.RunRanges();
        // The loop lives on the caller's stack. A worker that joins from now on finds no loop; one that joined
        // earlier is counted in `busy_`.
        current_.store(nullptr);
        WaitUntilIdle();
    }

private:
    /// How long a thread spins before it sleeps, in pauses: some tens of microseconds.
    static constexpr int kSpins = 2000;

    void Stop() {
        stopping_.store(true);
        generation_.fetch_add(1);
        generation_.notify_all();
        for (std::thread& thread : threads_) thread.join();
        threads_.clear();
    }

    void Work(int index) {
        workerIndex = index;
        insideJob = true;
        std::uint32_t seen = generation_.load();
        while (WaitForLoop(seen)) {
            seen = generation_.load();
            busy_.fetch_add(1);
            if (Loop* loop = current_.load()) loop->RunRanges();
            if (busy_.fetch_sub(1) == 1) busy_.notify_all();
        }
    }

    /// Returns once the loop counter has moved on from `seen`: false if the workers are to stop. The flag is read
    /// first, since a thread that started after the call to stop has seen its step of the counter already.
    bool WaitForLoop(std::uint32_t seen) const {
        if (stopping_.load()) return false;
        for (int spin = 0; spin < kSpins; ++spin) {
            if (generation_.load() != seen) return !stopping_.load();
            CpuRelax();
        }
        generation_.wait(seen);
        return !stopping_.load();
    }

    /// Returns once no worker is inside a loop. The last one to leave wakes the main thread if it sleeps.
    void WaitUntilIdle() const {
        for (int spin = 0;; ++spin) {
            const int busy = busy_.load();
            if (busy == 0) return;
            if (spin < kSpins) {
                CpuRelax();
            } else {
                busy_.wait(busy);
            }
        }
    }

    // Each on a cache line of its own: the main thread writes the first two once a loop while the workers spin on
    // them, and the workers count themselves in and out on the third.
    alignas(kCacheLine) std::atomic<Loop*> current_{nullptr};
    alignas(kCacheLine) std::atomic<std::uint32_t> generation_{0};
    alignas(kCacheLine) std::atomic<int> busy_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

Workers& TheWorkers() {
    static Workers workers;
    return workers;
}

/// Marks the main thread as inside a loop, and counts the loop's end, also when it ends by an exception.
struct LoopScope {
    LoopScope() {
        epoch.fetch_add(1, std::memory_order_relaxed);
        insideJob = true;
    }
    ~LoopScope() {
        insideJob = false;
        epoch.fetch_add(1, std::memory_order_relaxed);
    }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;
};

} // namespace

void SetWorkerCount(int count) {
    if (count < 1 || count > kMostWorkers) {
        throw ArgumentError("The number of job workers must be from 1 to {}, not {}", kMostWorkers, count);
    }
    if (insideJob) throw InvalidOperationError("The number of workers cannot change inside a job");
    if (count == TheWorkers().Count()) return;
    static const bool joinedAtShutdown = [] {
        Application::AtShutdown([] { TheWorkers().Resize(1); });
        return true;
    }();
    (void)joinedAtShutdown;
    TheWorkers().Resize(count);
}

int WorkerIndex() {
    return workerIndex;
}

bool InsideJob() {
    return insideJob;
}

std::uint32_t Epoch() {
    return epoch.load(std::memory_order_relaxed);
}

void Detail::ParallelFor(int count, int minBatch, RangeBody body) {
    if (count <= 0) return;
    if (insideJob) {
        body.run(body.context, 0, count);
        return;
    }
    const LoopScope scope;
    Workers& workers = TheWorkers();
    const int ranges = std::min(workers.Count() * kRangesPerWorker, std::max(1, count / std::max(1, minBatch)));
    if (ranges <= 1) {
        body.run(body.context, 0, count);
        return;
    }
    Loop loop{body, count, ranges};
    workers.Run(loop);
    if (loop.error) std::rethrow_exception(loop.error);
}

} // namespace Engine::Jobs
