#include "engine/content/load_operation.h"

#include "engine/base/log.h"
#include "engine/scene/application.h"
#include "engine/scene/frame_loop.h"

#include <algorithm>
#include <vector>

namespace Engine {

/// The operations started and not yet taken up, in the order they were started.
struct PendingOperations {
    static std::vector<Ref<LoadOperation>>& All() {
        static std::vector<Ref<LoadOperation>> operations;
        return operations;
    }

    static void Add(LoadOperation& operation) {
        static const bool subscribed = [] {
            FrameLoop::On(FramePhase::Loading) += TakeUpReady;
            // What is still loading at the end is dropped with the engine, not after it.
            Application::AtShutdown([] { All().clear(); });
            return true;
        }();
        static_cast<void>(subscribed);
        All().emplace_back(&operation);
    }

    /// Takes up what has been read, in the order it finished reading.
    static void TakeUpReady() {
        std::vector<Ref<LoadOperation>> ready;
        for (const Ref<LoadOperation>& operation : All()) {
            if (operation && operation->Ready()) ready.push_back(operation);
        }
        std::stable_sort(ready.begin(), ready.end(),
                         [](const auto& a, const auto& b) { return Order(*a) < Order(*b); });
        // An operation may complete another while it is taken up, so each is checked again.
        for (const Ref<LoadOperation>& operation : ready) {
            if (operation && operation->state_ == LoadOperation::State::Loading) operation->Finish();
        }
    }

    static std::uint64_t Order(const LoadOperation& operation) {
        return operation.job_ ? operation.job_->FinishOrder() : 0;
    }
};

float LoadOperation::Progress() const {
    if (IsDone()) return 1;
    // Making the objects is the last tenth.
    constexpr float kReadShare = 0.9F;
    return job_ ? job_->Progress() * kReadShare : 0;
}

void LoadOperation::SetPriority(int priority) {
    priority_ = priority;
    if (job_) job_->SetPriority(priority);
}

void LoadOperation::Complete() {
    if (state_ != State::Loading) return;
    if (job_) LoadQueue::Finish(*job_);
    Finish();
}

void LoadOperation::Start(LoadJob::Work work, int priority) {
    if (state_ != State::Made) throw InvalidOperationError("An operation starts only once.");
    state_ = State::Loading;
    priority_ = priority;
    if (work) job_ = LoadQueue::Queue(std::move(work), priority);
    PendingOperations::Add(*this);
}

void LoadOperation::Finish() {
    const Ref<LoadOperation> self(this);
    state_ = State::TakingUp;
    std::erase(PendingOperations::All(), self);
    RunLogged([this] { TakeUp(); });
    state_ = State::Done;
    completed_.ForEach([&](const auto& handler) { RunLogged([&] { handler(self); }); });
    completed_.Clear();
}

} // namespace Engine
