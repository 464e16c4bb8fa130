#pragma once

#include <memory>
#include <utility>

namespace Tarn {

/// The step that a three-step task is at.
enum class AsyncState { Before = 0, Doing = 1, After = 2, Done = 3 };

/// A task in three steps: `BeforeAsyncTask` on the main thread, `DoAsyncTask` on a pool thread, `AfterAsyncTask` on the
/// main thread again. Each step returns the state to go on with. `AsyncManager` drives it and shares its ownership
/// until it is done.
class IAsyncTask {
public:
    virtual ~IAsyncTask() = default;

    virtual AsyncState BeforeAsyncTask() = 0;
    virtual AsyncState DoAsyncTask() = 0;
    virtual AsyncState AfterAsyncTask() = 0;

protected:
    IAsyncTask() = default;
    IAsyncTask(const IAsyncTask&) = default;
    IAsyncTask& operator=(const IAsyncTask&) = default;
};

/// A message that the framework hands from a pool thread to the main thread through `SystemMessageQueue`.
class IInternalMessage {
public:
    virtual ~IInternalMessage() = default;
    virtual int GetMessageId() const = 0;

protected:
    IInternalMessage() = default;
    IInternalMessage(const IInternalMessage&) = default;
    IInternalMessage& operator=(const IInternalMessage&) = default;
};

/// A task whose middle step has finished, with the state that step returned.
class AsyncTaskMessage final : public IInternalMessage {
public:
    static constexpr int kMessageId = 100;

    AsyncTaskMessage(AsyncState state, std::shared_ptr<IAsyncTask> asyncTask)
        : state_(state), asyncTask_(std::move(asyncTask)) {}

    int GetMessageId() const override { return kMessageId; }

    AsyncState State() const { return state_; }
    void SetState(AsyncState state) { state_ = state; }

    const std::shared_ptr<IAsyncTask>& AsyncTask() const { return asyncTask_; }
    void SetAsyncTask(std::shared_ptr<IAsyncTask> asyncTask) { asyncTask_ = std::move(asyncTask); }

private:
    AsyncState state_;
    std::shared_ptr<IAsyncTask> asyncTask_;
};

} // namespace Tarn
