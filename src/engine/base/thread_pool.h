#pragma once

#include <functional>

/// Threads for work that blocks. A task never waits for another: when no thread is idle the pool starts one more.
namespace Engine::ThreadPool {

/// Runs `task` on a pool thread, logging an exception that leaves it. Callable from any thread.
/// A task must not touch a `Ref`, and one that can run for long must end when the application quits.
void Post(std::function<void()> task);

/// Waits for every task and ends the threads. The pool starts again with the next task.
void Join();

} // namespace Engine::ThreadPool
