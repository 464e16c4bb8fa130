#pragma once

#include <cstdint>
#include <utility>

/// The entity world's job workers: parallel loops as a fork and join over ranges of indexes. The main thread forks,
/// takes part, and returns when every range is done, so a job never outlives the call that started it. With one
/// worker, or with little work, the loop runs inline. Nothing here decides a result: the ranges split one loop, and
/// whichever thread runs a range, each index is visited once.
namespace Engine::Jobs {

/// Sets the number of threads that run a loop, the main thread included (the `--jobs` option). Main thread, between
/// loops. Throws `ArgumentError` below 1.
void SetWorkerCount(int count);

/// 0 on the main thread, 1 up to the worker count less one on the workers: an index for per-thread scratch space.
int WorkerIndex();

/// Whether this thread is running a range of a loop. Structural changes of a world are refused there.
bool InsideJob();

/// Counts the loops and the stretches of main-thread work between them; a command buffer uses it to keep the order of
/// what one loop recorded apart from what the next one did. Read on any thread, changed only by the main thread.
std::uint32_t Epoch();

namespace Detail {

struct RangeBody {
    void* context;
    void (*run)(void* context, int begin, int end);
};

void ParallelFor(int count, int minBatch, RangeBody body);

} // namespace Detail

/// Runs `body(begin, end)` over ranges that cover [0, count) once, on every worker. Ranges hold at least `minBatch`
/// indexes. An exception from a range is thrown here once all ranges have ended; the others still run. A loop inside
/// a range runs inline.
template <class Body>
void ParallelFor(int count, int minBatch, Body&& body) {
    Detail::ParallelFor(count, minBatch,
                        {&body, [](void* context, int begin, int end) { (*static_cast<Body*>(context))(begin, end); }});
}

} // namespace Engine::Jobs
