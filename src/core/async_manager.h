#pragma once

#include "core/async_task.h"
#include "core/singleton.h"

#include <memory>

namespace Tarn {

/// Drives three-step tasks: the outer steps on the main thread, the middle one on the engine's thread pool. A task
/// comes back to the main thread through `SystemMessageQueue`, one task per `Update`, so at the earliest in the frame
/// after its middle step finished. Main thread only.
class AsyncManager final : public Singleton<AsyncManager> {
public:
    AsyncManager() = default;

    /// Runs the task from `asyncState` on, until it is done or has gone to the pool. A first or last step that
    /// returns its own state again throws `Engine::Error` ("AsyncTask Tarn.AsyncState [AS_Before] looped.", or
    /// "[AS_After]"); a null task throws `Engine::ArgumentError`. A middle step that throws is logged as an error, and
    /// that task goes no further.
    void ExecuteAsyncTask(AsyncState asyncState, std::shared_ptr<IAsyncTask> asyncTask);

    /// Continues the task of the oldest message, if there is one; a message of another kind is dropped. A middle step
    /// that asked for itself again throws `Engine::Error` "AsyncTask Tarn.AsyncState [AS_Doing] looped.".
    void Update();

private:
    static void RunOnPool(std::shared_ptr<IAsyncTask> asyncTask);
};

} // namespace Tarn
