#include "core/tarn_core.h"

#include "core/tarn_exception.h"
#include "engine/scene/application.h"
#include "engine/scene/scene.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <thread>

namespace Tarn::Core {
namespace {

using Engine::Action;
using Engine::Ref;
using testing::ElementsAre;
using testing::IsEmpty;
using Testing::StepFrames;

std::vector<std::string> calls;

std::vector<std::string> TakeCalls() {
    return std::exchange(calls, {});
}

/// Callbacks that are bound methods, as the framework's subscribers register them.
struct Listener {
    void Tick() const { calls.push_back(name); }
    void Flag(bool value) const { calls.push_back(name + (value ? " true" : " false")); }

    Action TickCallback() { return {this, &Listener::Tick}; }
    TarnCore::BoolCallback FlagCallback() { return {this, &Listener::Flag}; }

    std::string name;
};

Action Note(std::string name) {
    return [name = std::move(name)] { calls.push_back(name); };
}

TEST(TarnCore, IsOnePersistentObjectNamedTarnCore) {
    const Ref<TarnCore> core = TarnCore::Instance();
    EXPECT_EQ(TarnCore::Instance(), core);
    EXPECT_EQ(core->Owner()->Name(), "TarnCore");
    EXPECT_EQ(core->Owner()->GetScene(), Engine::Scene::Persistent());
    EXPECT_EQ(core->Owner()->GetComponents<TarnCore>().size(), 1U);
}

TEST(TarnCore, StartsAfreshWithEmptyListsWhenItsObjectWasDestroyed) {
    Listener a{"a"};
    const Ref<TarnCore> first = TarnCore::Instance();
    first->RegisterUpdate(a.TickCallback());
    first->AddMainThreadTask(Note("task"));
    Engine::DestroyImmediate(first->Owner());

    const Ref<TarnCore> second = TarnCore::Instance();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Owner()->Name(), "TarnCore");
    StepFrames();
    EXPECT_THAT(TakeCalls(), IsEmpty());
    second->RegisterUpdate(a.TickCallback());
    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("a"));
}

TEST(TarnCore, RunsEachListAtItsEngineEventInRegistrationOrder) {
    const Ref<TarnCore> core = TarnCore::Instance();
    Listener a{"a"};
    Listener b{"b"};
    core->RegisterLateUpdate(Note("late"));
    core->RegisterUpdate(a.TickCallback());
    core->RegisterUpdate(b.TickCallback());
    core->RegisterFixedUpdate(Note("fixed"));
    core->AddMainThreadTask(Note("task"));
    core->RegisterOnApplicationPause(a.FlagCallback());
    core->RegisterOnApplicationFocus(b.FlagCallback());
    core->RegisterOnApplicationQuit(Note("quit"));

    // Two fixed steps of 0.02 s fit into this frame.
    StepFrames(1, 0.045F);
    EXPECT_THAT(TakeCalls(), ElementsAre("fixed", "fixed", "a", "b", "task", "late"));

    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyPause(false);
    Engine::Application::NotifyFocus(false);
    EXPECT_THAT(TakeCalls(), ElementsAre("a true", "a false", "b false"));

    Engine::Application::Shutdown();
    EXPECT_THAT(TakeCalls(), ElementsAre("quit"));
}

TEST(TarnCore, RefusesACallbackThatIsAlreadyInTheSameList) {
    const Ref<TarnCore> core = TarnCore::Instance();
    Listener a{"a"};
    core->RegisterUpdate(a.TickCallback());
    EXPECT_THROW(core->RegisterUpdate(a.TickCallback()), RepeatedRegisterException);
    EXPECT_THROW(core->RegisterUpdate(a.TickCallback()), TarnException);
    const Action shared = Note("shared");
    core->RegisterUpdate(shared);
    EXPECT_THROW(core->RegisterUpdate(shared), RepeatedRegisterException);

    // The same callback may stand in other lists.
    core->RegisterLateUpdate(a.TickCallback());
    core->RegisterFixedUpdate(a.TickCallback());
    core->RegisterOnApplicationQuit(a.TickCallback());
    core->RegisterOnApplicationPause(a.FlagCallback());
    EXPECT_THROW(core->RegisterOnApplicationPause(a.FlagCallback()), RepeatedRegisterException);
    core->RegisterOnApplicationFocus(a.FlagCallback());
    EXPECT_THROW(core->RegisterOnApplicationFocus(a.FlagCallback()), RepeatedRegisterException);

    StepFrames(1, 0);
    EXPECT_THAT(TakeCalls(), ElementsAre("a", "shared", "a"));
    Engine::Application::Shutdown();
    EXPECT_THAT(TakeCalls(), ElementsAre("a"));
}

TEST(TarnCore, TellsCallbacksApartByTargetAndFunction) {
    const Ref<TarnCore> core = TarnCore::Instance();
    Listener a{"a"};
    Listener b{"b"};
    core->RegisterUpdate(a.TickCallback());
    core->RegisterUpdate(b.TickCallback());
    // Lambdas are equal only as copies of one.
    core->RegisterUpdate(Note("c"));
    core->RegisterUpdate(Note("c"));
    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("a", "b", "c", "c"));

    // Removal compares the same way: a fresh delegate of a's method takes out a's entry only.
    core->UnRegisterUpdate(Action(&a, &Listener::Tick));
    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("b", "c", "c"));
}

TEST(TarnCore, IgnoresTheRemovalOfWhatIsNotInTheList) {
    const Ref<TarnCore> core = TarnCore::Instance();
    Listener a{"a"};
    Listener b{"b"};
    core->RegisterUpdate(a.TickCallback());
    core->UnRegisterUpdate(b.TickCallback());
    core->UnRegisterLateUpdate(a.TickCallback());
    core->UnRegisterOnApplicationPause(a.FlagCallback());
    core->UnRegisterOnApplicationFocus(a.FlagCallback());
    core->UnRegisterFixedUpdate(a.TickCallback());
    core->UnRegisterOnApplicationQuit(a.TickCallback());
    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("a"));
}

TEST(TarnCore, RemovesAnEntryFromEachListByItsUnregister) {
    const Ref<TarnCore> core = TarnCore::Instance();
    Listener a{"a"};
    Listener b{"b"};
    for (Listener* listener : {&a, &b}) {
        core->RegisterUpdate(listener->TickCallback());
        core->RegisterLateUpdate(listener->TickCallback());
        core->RegisterFixedUpdate(listener->TickCallback());
        core->RegisterOnApplicationPause(listener->FlagCallback());
        core->RegisterOnApplicationFocus(listener->FlagCallback());
        core->RegisterOnApplicationQuit(listener->TickCallback());
    }
    core->UnRegisterUpdate(a.TickCallback());
    core->UnRegisterLateUpdate(b.TickCallback());
    core->UnRegisterFixedUpdate(a.TickCallback());
    core->UnRegisterOnApplicationPause(b.FlagCallback());
    core->UnRegisterOnApplicationFocus(a.FlagCallback());
    core->UnRegisterOnApplicationQuit(b.TickCallback());

    StepFrames(1, 0.02F);
    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyFocus(true);
    Engine::Application::Shutdown();
    EXPECT_THAT(TakeCalls(), ElementsAre("b", "b", "a", "a true", "b true", "a"));
}

TEST(TarnCore, CallsACallbackAddedDuringTheRunInThatRun) {
    const Ref<TarnCore> core = TarnCore::Instance();
    Listener late{"added"};
    core->RegisterUpdate([&] {
        calls.push_back("first");
        core->UnRegisterUpdate(late.TickCallback());
        core->RegisterUpdate(late.TickCallback());
    });
    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("first", "added"));
}

TEST(TarnCore, SkipsTheEntryThatMovesIntoThePlaceOfOneRemovedDuringTheRun) {
    const Ref<TarnCore> core = TarnCore::Instance();
    const Action a = [&] {
        calls.push_back("A");
        core->UnRegisterUpdate(a);
    };
    core->RegisterUpdate(a);
    core->RegisterUpdate(Note("B"));
    core->RegisterUpdate(Note("C"));
    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("A", "C"));
    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("B", "C"));
}

TEST(TarnCore, RunsTasksFromOtherThreadsOnTheMainThreadAfterTheUpdateList) {
    const Ref<TarnCore> core = TarnCore::Instance();
    core->RegisterUpdate(Note("update"));
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> taskThreads;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&core, &taskThreads, i] {
            core->AddMainThreadTask([&taskThreads, i] {
                taskThreads.push_back(std::this_thread::get_id());
                calls.push_back("task " + std::to_string(i));
            });
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_THAT(TakeCalls(), IsEmpty());

    StepFrames();
    const std::vector<std::string> seen = TakeCalls();
    ASSERT_EQ(seen.size(), 5U);
    EXPECT_EQ(seen.front(), "update");
    EXPECT_THAT(std::vector(seen.begin() + 1, seen.end()),
                testing::UnorderedElementsAre("task 0", "task 1", "task 2", "task 3"));
    EXPECT_THAT(taskThreads, testing::Each(mainThread));
}

TEST(TarnCore, DrainsTasksInOrderIncludingThoseQueuedByATask) {
    const Ref<TarnCore> core = TarnCore::Instance();
    core->AddMainThreadTask([&] {
        calls.push_back("1");
        core->AddMainThreadTask(Note("3"));
    });
    core->AddMainThreadTask(Note("2"));
    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("1", "2", "3"));
    StepFrames();
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

TEST(TarnCore, AnExceptionEndsTheUpdateRunAndLeavesTheTasksForTheNextFrame) {
    const Testing::LogCapture log;
    const Ref<TarnCore> core = TarnCore::Instance();
    bool fail = true;
    core->RegisterUpdate(Note("first"));
    core->RegisterUpdate([&] {
        calls.push_back("second");
        if (fail) throw std::runtime_error("second failed");
    });
    core->RegisterUpdate(Note("third"));
    core->RegisterLateUpdate(Note("late"));
    core->AddMainThreadTask(Note("task"));

    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("first", "second", "late"));
    EXPECT_THAT(log.Errors(), ElementsAre(testing::HasSubstr("second failed")));

    // Nothing was taken out: the next frame starts again from the first entry.
    fail = false;
    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("first", "second", "third", "task", "late"));
}

TEST(TarnCore, ATaskThatThrowsEndsTheDrainAndTheRestWaitForTheNextFrame) {
    const Testing::LogCapture log;
    const Ref<TarnCore> core = TarnCore::Instance();
    core->AddMainThreadTask(Note("1"));
    core->AddMainThreadTask([] { throw std::runtime_error("task failed"); });
    core->AddMainThreadTask(Note("3"));
    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("1"));
    EXPECT_THAT(log.Errors(), ElementsAre(testing::HasSubstr("task failed")));
    StepFrames();
    EXPECT_THAT(TakeCalls(), ElementsAre("3"));
}

TEST(TarnCore, AnExceptionInTheOtherListsEndsOnlyThatRun) {
    const Testing::LogCapture log;
    const Ref<TarnCore> core = TarnCore::Instance();
    const auto fail = [](bool) { throw std::runtime_error("pause failed"); };
    core->RegisterOnApplicationPause(fail);
    Listener a{"a"};
    core->RegisterOnApplicationPause(a.FlagCallback());
    core->RegisterOnApplicationQuit([] { throw std::runtime_error("quit failed"); });
    core->RegisterOnApplicationQuit(a.TickCallback());

    Engine::Application::NotifyPause(true);
    Engine::Application::Shutdown();
    EXPECT_THAT(TakeCalls(), IsEmpty());
    EXPECT_THAT(log.Errors(), ElementsAre(testing::HasSubstr("pause failed"), testing::HasSubstr("quit failed")));
}

TEST(TarnCore, RefusesEmptyCallbacksAndTasks) {
    const Ref<TarnCore> core = TarnCore::Instance();
    EXPECT_THROW(core->RegisterUpdate(nullptr), Engine::ArgumentError);
    EXPECT_THROW(core->RegisterOnApplicationFocus(nullptr), Engine::ArgumentError);
    EXPECT_THROW(core->AddMainThreadTask(nullptr), Engine::ArgumentError);
    const Testing::LogCapture log;
    StepFrames();
    EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST(TarnCore, LogsWithTheFrameworkPrefixAndDropsTaggedMessages) {
    const Testing::LogCapture log;
    TarnCore::Log("ready");
    TarnCore::Log("net", "dropped");
    EXPECT_THAT(log.Infos(), ElementsAre("#Tarn# ready"));
    EXPECT_TRUE(TarnCore::IsPlaying());
}

} // namespace
} // namespace Tarn::Core
