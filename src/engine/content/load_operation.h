#pragma once

#include "engine/content/load_queue.h"

#include "engine/base/delegate.h"

#include <memory>

namespace Engine {

/// The order in which queued loads are read. A request may be raised or lowered while it waits.
enum class LoadPriority { Low = -1, Normal = 0, High = 1, Immediately = 2 };

/// A load that goes on over frames. Its reading runs on the loading thread; what it makes is made on the main thread
/// when the frame loop takes it up (`FramePhase::Loading`), after which it is done and `Completed` is raised. The
/// engine keeps each operation until then, whoever else holds it. Main thread only.
class LoadOperation : public Object {
public:
    bool IsDone() const { return state_ == State::Done; }

    /// From 0 to 1; 1 once done.
    float Progress() const;

    int Priority() const { return priority_; }
    void SetPriority(int priority);

    /// Raised once, when done. A handler added after that is not called.
    Event<Ref<LoadOperation>>& Completed() { return completed_; }

    /// Makes it done now: the reading is run here or waited for, and the result is taken up at once.
    void Complete();

protected:
    /// Starts it with reading work for the loading thread, or with none for one that is only taken up.
    void Start(LoadJob::Work work, int priority);

    /// Makes on the main thread what the reading prepared. The reading has finished; `Failure` tells whether it threw.
    virtual void TakeUp() = 0;

    std::exception_ptr Failure() const { return job_ ? job_->Failure() : nullptr; }

private:
    friend struct PendingOperations;

    bool Ready() const { return !job_ || job_->Finished(); }
    void Finish();

    enum class State { Made, Loading, TakingUp, Done };

    std::shared_ptr<LoadJob> job_;
    int priority_ = 0;
    State state_ = State::Made;
    Event<Ref<LoadOperation>> completed_;
};

} // namespace Engine
