/*
 * Keeps the started coroutines in one list and resumes those whose wait ends at the given moment
 * of the frame. The list owns each run, while handles hold only weak pointers, so a handle to a
 * finished routine simply reports that it is not running.
 */
#include "engine/scene/routine.h"

#include "engine/base/log.h"
#include "engine/scene/time.h"

#include <optional>
#include <vector>

namespace Engine {

void Routine::promise_type::unhandled_exception() {
    // Rethrows the exception in flight so that RunLogged can catch and log it. Returning normally
    // then takes the coroutine to its final suspension, where Resume finds it done.
    RunLogged([] { throw; });
}

/// A routine between its start and its end.
class RoutineHandle::Run {
public:
    explicit Run(Routine routine) : routine_(std::move(routine)) {}

    /// In the order of their start.
    static std::vector<std::shared_ptr<Run>>& All() {
        static std::vector<std::shared_ptr<Run>> runs;
        return runs;
    }

    bool IsOver() const { return over_; }

    void Stop() {
        over_ = true;
        // A coroutine that is executing must not be destroyed, so one that stops itself is only
        // marked, and Resume releases it at its next pause.
        if (!executing_) routine_.reset();
    }

    void Resume() {
        executing_ = true;
        routine_->handle_.resume();
        executing_ = false;
        // Noted so that a wait begun during this frame's updates is not ended by the same frame's
        // pass.
        pausedInFrame_ = Time::FrameCount();
        if (over_ || routine_->handle_.done()) Stop();
    }

    /// Each wait counts its own time down, so its length does not depend on how long the process has run.
    void Advance(Routine::Moment moment) {
        if (over_ || executing_) return;
        Routine::Wait& wait = routine_->handle_.promise().wait;
        if (wait.moment != moment) return;
        if (moment == Routine::Moment::AfterUpdate) {
            if (pausedInFrame_ == Time::FrameCount()) return;
            wait.seconds -= wait.scaled ? Time::DeltaTime() : Time::UnscaledDeltaTime();
        }
        // NextFrame waits 0 seconds and is due at once in a later frame. A wait of 0.1 with frames
        // of 0.04 leaves 0.06, 0.02 and then -0.02, so it ends in the third.
        if (!(wait.seconds > 0)) Resume();
    }

private:
    std::optional<Routine> routine_;
    int pausedInFrame_ = 0;
    bool executing_ = false;
    bool over_ = false;
};

bool RoutineHandle::IsRunning() const {
    const std::shared_ptr<Run> run = run_.lock();
    return run && !run->IsOver();
}

void RoutineHandle::Stop() const {
    if (const std::shared_ptr<Run> run = run_.lock()) run->Stop();
}

RoutineHandle RoutineHandle::Add(Routine routine) {
    RoutineHandle handle;
    handle.run_ = Run::All().emplace_back(std::make_shared<Run>(std::move(routine)));
    return handle;
}

void RoutineHandle::Begin() const {
    // The run must still be in the list, which is what keeps the weak pointer alive.
    run_.lock()->Resume();
}

void RoutineHandle::ResumeAll(Routine::Moment moment) {
    std::vector<std::shared_ptr<Run>>& runs = Run::All();
    // Routines started during the pass lie beyond the count and wait for a later one. Access by
    // index survives the growth of the list.
    for (std::size_t i = 0, count = runs.size(); i < count; ++i) runs[i]->Advance(moment);
    std::erase_if(runs, [](const std::shared_ptr<Run>& run) { return run->IsOver(); });
}

} // namespace Engine
