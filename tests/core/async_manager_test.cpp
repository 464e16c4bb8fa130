/*
 * Drives scripted tasks through AsyncManager and checks which steps run, in which order and on
 * which thread. The first and last steps run on the calling thread and the middle one on the
 * thread pool, whose result comes back as a message that Update takes from SystemMessageQueue.
 * Tests therefore join the pool before they look at the middle step, then call Update or step a
 * frame to go on. Manager and queue are singletons, so a message left behind would still be there
 * for the next Update. The later tests cover the queue with several threads and AppRoot, which
 * drives the manager once per frame.
 */
#include "core/async_manager.h"

#include "core/app_root.h"
#include "core/system_message_queue.h"
#include "core/timers.h"
#include "engine/base/thread_pool.h"
#include "engine/scene/scene.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

namespace Tarn {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Records its steps, with whether each ran on the main thread, and returns the states it was given.
class Scripted final : public IAsyncTask {
public:
    // The three values are what each step returns, that is, where the manager should go next, not
    // where the task starts.
    Scripted(AsyncState before, AsyncState doing, AsyncState after) : before_(before), doing_(doing), after_(after) {}

    AsyncState BeforeAsyncTask() override { return Note("before", before_); }

    AsyncState DoAsyncTask() override {
        Note("do", doing_);
        // Thrown after the step is noted, so a failed step still appears in Steps.
        if (failing) throw std::runtime_error("the download broke");
        return doing_;
    }

    AsyncState AfterAsyncTask() override { return Note("after", after_); }

    // Returns a copy made under the lock, since a pool thread may be adding a step meanwhile.
    std::vector<std::string> Steps() const {
        const std::scoped_lock lock(mutex_);
        return steps_;
    }

    // Not guarded by the mutex, so it must be set before the task is handed to the manager.
    bool failing = false;

private:
    // Passes the state through unchanged, so that a step can note itself and return in one
    // expression.
    AsyncState Note(const char* step, AsyncState next) {
        const std::scoped_lock lock(mutex_);
        const bool onMain = std::this_thread::get_id() == kMainThread;
        steps_.push_back(std::string(step) + (onMain ? " main" : " pool"));
        return next;
    }

    // Set during static initialization, which runs on the thread that later runs the tests.
    static inline const std::thread::id kMainThread = std::this_thread::get_id();

    AsyncState before_;
    AsyncState doing_;
    AsyncState after_;
    mutable std::mutex mutex_;
    std::vector<std::string> steps_;
};

// Takes the whole path: Before leads to Doing, Doing to After, and After to Done.
std::shared_ptr<Scripted> FullTask() {
    return std::make_shared<Scripted>(AsyncState::Doing, AsyncState::After, AsyncState::Done);
}

// The whole message must match. An exception that is not an Engine::Error passes through and fails
// the test in the framework.
void ExpectError(const std::function<void()>& call, const char* message) {
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const Engine::Error& error) {
        EXPECT_STREQ(error.what(), message);
    }
}

TEST(AsyncManager, RunsTheOuterStepsOnTheMainThreadAndTheMiddleOneOnThePool) {
    const auto task = FullTask();
    AsyncManager::Instance().ExecuteAsyncTask(AsyncState::Before, task);
    // Without this wait, the message and the "do pool" entry might not be there yet.
    Engine::ThreadPool::Join();
    ASSERT_EQ(SystemMessageQueue::Instance().GetCount(), 1);
    EXPECT_THAT(task->Steps(), ElementsAre("before main", "do pool"));

    // The last step waits in the queue until this call, which brings it back to the main thread.
    AsyncManager::Instance().Update();
    EXPECT_THAT(task->Steps(), ElementsAre("before main", "do pool", "after main"));
    EXPECT_EQ(SystemMessageQueue::Instance().GetCount(), 0);
}

TEST(AsyncManager, FollowsTheStatesThatTheStepsReturn) {
    // The state the manager is given, what the first and last steps return, and the steps expected
    // to run.
    struct Case {
        AsyncState start;
        AsyncState before;
        AsyncState after;
        std::vector<std::string> steps;
    };
    // In the second row the first step answers After, so the last one follows at once within the
    // same call, without pool or queue. The last row's value, cast from a plain 7, runs nothing
    // and raises nothing.
    const std::vector<Case> cases = {
        {AsyncState::Done, AsyncState::Doing, AsyncState::Done, {}},
        {AsyncState::Before, AsyncState::After, AsyncState::Done, {"before main", "after main"}},
        {AsyncState::Before, AsyncState::Done, AsyncState::Done, {"before main"}},
        {AsyncState::After, AsyncState::Done, AsyncState::Done, {"after main"}},
        {static_cast<AsyncState>(7), AsyncState::Doing, AsyncState::Done, {}},
    };
    for (const Case& test : cases) {
        // The middle step's answer is never used, because no row reaches Doing. That is also why
        // no Join is needed.
        const auto task = std::make_shared<Scripted>(test.before, AsyncState::Done, test.after);
        AsyncManager::Instance().ExecuteAsyncTask(test.start, task);
        EXPECT_EQ(task->Steps(), test.steps) << static_cast<int>(test.start);
    }
    EXPECT_EQ(SystemMessageQueue::Instance().GetCount(), 0);
}

TEST(AsyncManager, RefusesAStepThatAsksForItselfAgain) {
    AsyncManager& manager = AsyncManager::Instance();
    const auto loopsBefore = std::make_shared<Scripted>(AsyncState::Before, AsyncState::Done, AsyncState::Done);
    ExpectError([&] { manager.ExecuteAsyncTask(AsyncState::Before, loopsBefore); },
                "AsyncTask Tarn.AsyncState [AS_Before] looped.");
    const auto loopsAfter = std::make_shared<Scripted>(AsyncState::Done, AsyncState::Done, AsyncState::After);
    ExpectError([&] { manager.ExecuteAsyncTask(AsyncState::After, loopsAfter); },
                "AsyncTask Tarn.AsyncState [AS_After] looped.");

    // A loop in the middle step arises on a pool thread, where the caller cannot catch it. The
    // Doing state travels through the queue instead, and Update refuses it on the main thread.
    const auto loopsDoing = std::make_shared<Scripted>(AsyncState::Doing, AsyncState::Doing, AsyncState::Done);
    manager.ExecuteAsyncTask(AsyncState::Before, loopsDoing);
    Engine::ThreadPool::Join();
    ASSERT_EQ(SystemMessageQueue::Instance().GetCount(), 1);
    ExpectError([&] { manager.Update(); }, "AsyncTask Tarn.AsyncState [AS_Doing] looped.");
    // The refused step was not run a second time.
    EXPECT_THAT(loopsDoing->Steps(), ElementsAre("before main", "do pool"));

    EXPECT_THROW(manager.ExecuteAsyncTask(AsyncState::Before, nullptr), Engine::ArgumentError);
}

TEST(AsyncManager, ContinuesOneTaskPerUpdateAndDropsOtherMessages) {
    // Stands for a message that has nothing to do with tasks.
    struct Other final : IInternalMessage {
        int GetMessageId() const override { return 7; }
    };
    SystemMessageQueue& queue = SystemMessageQueue::Instance();
    const auto first = FullTask();
    const auto second = FullTask();
    // Starting at After gives each task one step, which runs in the very Update that takes its
    // message.
    queue.Offer(std::make_unique<AsyncTaskMessage>(AsyncState::After, first));
    queue.Offer(std::make_unique<Other>());
    queue.Offer(std::make_unique<AsyncTaskMessage>(AsyncState::After, second));

    AsyncManager& manager = AsyncManager::Instance();
    manager.Update();
    EXPECT_THAT(first->Steps(), ElementsAre("after main"));
    EXPECT_THAT(second->Steps(), IsEmpty());
    // This call takes the foreign message and drops it, which uses up the Update; the second task
    // waits for the next one.
    manager.Update();
    EXPECT_THAT(second->Steps(), IsEmpty());
    manager.Update();
    EXPECT_THAT(second->Steps(), ElementsAre("after main"));
    // An Update on an empty queue does nothing.
    manager.Update();
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST(AsyncManager, LogsAMiddleStepThatFailsAndLetsTheTaskGo) {
    const Testing::LogCapture log;
    const auto task = FullTask();
    task->failing = true;
    AsyncManager::Instance().ExecuteAsyncTask(AsyncState::Before, task);
    Engine::ThreadPool::Join();
    EXPECT_THAT(log.Errors(),
                ElementsAre(testing::AllOf(testing::HasSubstr("Scripted"), testing::HasSubstr("the download broke"))));
    // A failed step queues no message, so the last step never runs, as the Update below confirms.
    EXPECT_EQ(SystemMessageQueue::Instance().GetCount(), 0);
    AsyncManager::Instance().Update();
    EXPECT_THAT(task->Steps(), ElementsAre("before main", "do pool"));
}

TEST(SystemMessageQueue, HandsMessagesOverInOrderFromAnyThread) {
    struct Numbered final : IInternalMessage {
        Numbered(int producer, int index) : producer(producer), index(index) {}
        int GetMessageId() const override { return producer; }
        int producer;
        int index;
    };
    SystemMessageQueue& queue = SystemMessageQueue::Instance();
    // An empty queue gives null instead of waiting. This also shows that the queue holds nothing
    // at the start.
    EXPECT_EQ(queue.Poll(), nullptr);
    constexpr int kProducers = 3;
    constexpr int kPerProducer = 500;
    std::vector<std::thread> producers;
    for (int producer = 0; producer < kProducers; ++producer) {
        // The number is captured by value, since the loop variable changes while the thread runs.
        producers.emplace_back([&queue, producer] {
            for (int i = 0; i < kPerProducer; ++i) queue.Offer(std::make_unique<Numbered>(producer, i));
        });
    }
    // Each producer's messages come out in the order in which it offered them.
    std::vector<std::vector<int>> seen(kProducers);
    // Counts only messages received, so an empty poll just tries again until all 1500 have
    // arrived.
    for (int taken = 0; taken < kProducers * kPerProducer;) {
        if (const auto message = queue.Poll()) {
            // The reference cast throws if a message of another type turns up.
            const auto& numbered = dynamic_cast<const Numbered&>(*message);
            seen.at(numbered.producer).push_back(numbered.index);
            ++taken;
        }
    }
    for (std::thread& producer : producers) producer.join();
    EXPECT_EQ(queue.GetCount(), 0);
    std::vector<int> expected(kPerProducer);
    std::iota(expected.begin(), expected.end(), 0);
    // Each list must be exactly 0 to 499, which rules out lost, repeated and swapped messages.
    // Nothing is claimed about the order between producers.
    EXPECT_THAT(seen, testing::Each(expected));
}

TEST(AppRoot, CountsItsFramesAndContinuesTasksInTheFrameAfterTheirMiddleStep) {
    const Engine::Ref<Core::AppRoot> root = Engine::SceneObject::New("AppRoot")->AddComponent<Core::AppRoot>();
    EXPECT_EQ(Core::AppRoot::Instance(), root);
    EXPECT_EQ(root->Owner()->GetScene(), Engine::Scene::Persistent());
    EXPECT_EQ(root->FrameNumber(), 0);

    const auto task = FullTask();
    AsyncManager::Instance().ExecuteAsyncTask(AsyncState::Before, task);
    // Makes sure that the message is queued before the frame begins, so the last step falls in the
    // first frame.
    Engine::ThreadPool::Join();
    EXPECT_THAT(task->Steps(), ElementsAre("before main", "do pool"));
    Testing::StepFrames();
    EXPECT_THAT(task->Steps(), ElementsAre("before main", "do pool", "after main"));
    Testing::StepFrames(2);
    EXPECT_EQ(root->FrameNumber(), 3);
}

TEST(AppRoot, AFailedTaskStepSkipsThatFramesTimers) {
    const Testing::LogCapture log;
    Testing::UseSteppedRealtime();
    Engine::SceneObject::New("AppRoot")->AddComponent<Core::AppRoot>();
    int fired = 0;
    // With no waiting time and looping on, the timer is due in each frame, so a count that stays
    // at 0 means the timers were skipped.
    Timers::Instance().Add({.m_time = 0, .m_loop = true, .m_funcCallback = [&] { ++fired; }});
    // A queued Doing state makes Update throw, which is a simple way to make a task step fail
    // inside a frame.
    SystemMessageQueue::Instance().Offer(std::make_unique<AsyncTaskMessage>(AsyncState::Doing, FullTask()));

    Testing::StepFrames();
    EXPECT_EQ(fired, 0);
    EXPECT_THAT(log.Errors(), ElementsAre(testing::HasSubstr("[AS_Doing] looped.")));
    Testing::StepFrames();
    // One, not two: the skipped frame is not made up for. The bad message is gone, so the second
    // frame runs normally.
    EXPECT_EQ(fired, 1);
}

} // namespace
} // namespace Tarn
