/*
 * Runs a task's states in a loop on the calling thread until the task ends or its middle step is
 * posted to the pool. The pool thread then puts the state that step returned into
 * `SystemMessageQueue`, and `Update` takes out one message and enters the same loop from that
 * state.
 */
#include "core/async_manager.h"

#include "core/system_message_queue.h"
#include "engine/base/log.h"
#include "engine/base/names.h"
#include "engine/base/thread_pool.h"

#include <exception>

namespace Tarn {
namespace {

[[noreturn]] void ThrowLooped(std::string_view step) {
    throw Engine::Error("AsyncTask {} [{}] looped.", Engine::FullTypeName(typeid(AsyncState)), step);
}

} // namespace

void AsyncManager::ExecuteAsyncTask(AsyncState asyncState, std::shared_ptr<IAsyncTask> asyncTask) {
    if (!asyncTask) throw Engine::ArgumentError("The async task is null.");
    for (AsyncState state = asyncState;;) {
        switch (state) {
        case AsyncState::Before:
            // The step picks the next state freely: returning `After` skips the pool, and `Done`
            // ends the task at once.
            state = asyncTask->BeforeAsyncTask();
            if (state == AsyncState::Before) ThrowLooped("AS_Before");
            break;
        case AsyncState::Doing:
            // Ownership moves to the pool here, so the loop must end: `asyncTask` is empty from
            // now on.
            RunOnPool(std::move(asyncTask));
            return;
        case AsyncState::After:
            state = asyncTask->AfterAsyncTask();
            if (state == AsyncState::After) ThrowLooped("AS_After");
            break;
        default:
            return;
        }
    }
}

void AsyncManager::Update() {
    SystemMessageQueue& queue = SystemMessageQueue::Instance();
    if (queue.GetCount() <= 0) return;
    const std::unique_ptr<IInternalMessage> message = queue.Poll();
    if (!message || message->GetMessageId() != AsyncTaskMessage::kMessageId) return;
    const auto* taskMessage = dynamic_cast<const AsyncTaskMessage*>(message.get());
    if (!taskMessage) return;
    // Without this check a `Doing` state would post the task to the pool again, over and over if
    // the step keeps returning it.
    if (taskMessage->State() == AsyncState::Doing) ThrowLooped("AS_Doing");
    ExecuteAsyncTask(taskMessage->State(), taskMessage->AsyncTask());
}

void AsyncManager::RunOnPool(std::shared_ptr<IAsyncTask> asyncTask) {
    Engine::ThreadPool::Post([asyncTask = std::move(asyncTask)] {
        AsyncState next = AsyncState::Done;
        try {
            next = asyncTask->DoAsyncTask();
        } catch (const std::exception& error) {
            // Nothing waits for the task on the main thread, so the log is where the failure shows.
            Engine::Log::Error("AsyncTask {} failed on a pool thread and goes no further: {}",
                               Engine::FullTypeName(typeid(*asyncTask)), error.what());
            return;
        }
        SystemMessageQueue::Instance().Offer(std::make_unique<AsyncTaskMessage>(next, asyncTask));
    });
}

} // namespace Tarn
