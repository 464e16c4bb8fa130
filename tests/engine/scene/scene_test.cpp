/*
 * Drives small scenes frame by frame and compares what happened with what was expected. The
 * lifecycle tests build objects with NewProbe, whose component writes its steps into the shared
 * list `steps` in the order the engine calls them; TakeSteps hands that list over and empties it,
 * so a later expectation sees just what came afterwards. The routine and delayed-call tests use a
 * bare Host and count or record from their own callbacks.
 */
#include "engine/scene/scene.h"

#include "engine/scene/application.h"
#include "engine/scene/delayed_calls.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Testing::StepFrames;

std::vector<std::string> steps;

std::vector<std::string> TakeSteps() {
    return std::exchange(steps, {});
}

struct Probe : SceneComponent {
    ~Probe() override { ++freed; }

    void OnWake() override { Note("wake"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnFixedUpdate() override { Note("fixed"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnApplicationQuit() override { Note("quit"); }

    // The step is recorded before the reaction runs, so a reaction that throws or destroys
    // something still leaves its own step ahead of whatever it causes.
    void Note(const std::string& step) {
        steps.push_back(Name() + " " + step);
        if (step == trigger) reaction();
    }

    static inline int freed = 0;
    std::string trigger;
    Action reaction;
};

// The parent is set before the component is added, because adding it is what wakes it: under an
// inactive parent the probe must find itself inactive already.
Ref<Probe> NewProbe(const char* name, const Ref<Probe>& parent = nullptr) {
    const Ref<SceneObject> object = SceneObject::New(name);
    if (parent) object->GetTransform()->SetParent(parent->GetTransform());
    return object->AddComponent<Probe>();
}

struct Host : SceneComponent {};

// Taking the pointer by value gives the coroutine frame its own share, so the use count also tells
// whether a frame has been freed.
Routine Count(std::shared_ptr<int> count) {
    ++*count;
    co_await NextFrame{};
    ++*count;
    co_await Seconds{1};
    ++*count;
}

TEST(SceneComponent, RunsItsStepsInOrderAndIsDestroyedAfterTheLateUpdate) {
    const Ref<Probe> probe = NewProbe("a");
    // A frame of 0.05 s holds two fixed steps, while the zero-length frame below holds none.
    StepFrames(1, 0.05F);
    EXPECT_THAT(TakeSteps(), ElementsAre("a wake", "a enable", "a start", "a fixed", "a fixed", "a update", "a late"));

    // Destroy only marks the object: the reference stays valid and the probe still gets its update
    // and late update before it is disabled and destroyed.
    Destroy(probe->Owner());
    EXPECT_TRUE(probe);
    StepFrames(1, 0);
    EXPECT_THAT(TakeSteps(), ElementsAre("a update", "a late", "a disable", "a destroy"));
    EXPECT_EQ(probe, nullptr);
    EXPECT_THROW(probe->Name(), NullReferenceError);
}

TEST(SceneComponent, WakesOnlyOnceItsWholeBranchIsActive) {
    const Ref<Probe> parent = NewProbe("parent");
    parent->Owner()->SetActive(false);
    TakeSteps();
    const Ref<Probe> child = NewProbe("child", parent);
    child->SetEnabled(false);
    EXPECT_THAT(TakeSteps(), IsEmpty());

    // The parent woke when it was created, so it is only enabled again. The child wakes now for
    // the first time, but gets no enable because it was disabled itself.
    parent->Owner()->SetActive(true);
    EXPECT_THAT(TakeSteps(), ElementsAre("parent enable", "child wake"));
}

TEST(SceneComponent, AFailingStepIsLoggedAndTheFrameGoesOn) {
    const Testing::LogCapture log;
    const Ref<Probe> failing = NewProbe("a");
    failing->trigger = "update";
    failing->reaction = [] { throw Error("broken"); };
    NewProbe("b");
    StepFrames();
    EXPECT_THAT(log.Errors(), ElementsAre("broken"));
    EXPECT_THAT(steps, testing::IsSupersetOf({"b update", "a late"}));
}

TEST(SceneObject, DestroyingBreaksCyclesAndSurvivesAStepThatDestroysTheParent) {
    const Ref<Probe> parent = NewProbe("parent");
    const Ref<Probe> child = NewProbe("child", parent);
    child->trigger = "destroy";
    // The child's reaction holds a reference to the child, a cycle that destruction has to break
    // for both probes to be freed.
    child->reaction = [parent, child] { DestroyImmediate(parent->Owner()); };
    TakeSteps();

    // The child's destroy step destroys the parent while the child is still being taken down; the
    // child's steps must not run a second time.
    DestroyImmediate(child->Owner());
    EXPECT_THAT(TakeSteps(), ElementsAre("child disable", "child destroy", "parent disable", "parent destroy"));
    StepFrames();
    EXPECT_EQ(Probe::freed, 2);
    EXPECT_THAT(Scene::Active()->Roots(), IsEmpty());
}

TEST(Scene, TakesItsObjectsAlongExceptThoseKeptAndQuitComesFirst) {
    const Ref<Probe> kept = NewProbe("kept");
    const Ref<Probe> lost = NewProbe("lost");
    kept->Owner()->KeepAcrossScenes();
    DestroyImmediate(Scene::Active());
    EXPECT_FALSE(lost);
    EXPECT_EQ(SceneObject::Find("kept"), kept->Owner());

    TakeSteps();
    Application::Shutdown();
    EXPECT_THAT(TakeSteps(), ElementsAre("kept quit", "kept disable", "kept destroy"));
}

TEST(Transform, KeepsItsWorldPoseUnderANewParentAndRefusesACycle) {
    const Ref<Transform> parent = SceneObject::New()->GetTransform();
    parent->SetPosition({1, 2, 3});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale(Vector3(2));
    const Ref<Transform> child = SceneObject::New()->GetTransform();
    child->SetPosition({5, 2, 3});

    // The child lies 4 units along x from the parent. The parent's 90 degree turn maps its forward
    // axis to x and its scale is 2, so the local position becomes (0, 0, 2).
    child->SetParent(parent);
    EXPECT_LT(glm::distance(child->LocalPosition(), {0, 0, 2}), 1e-5F);
    EXPECT_LT(glm::distance(TransformPoint(child->LocalToWorld(), kForward), {5, 2, 4}), 1e-5F);
    EXPECT_THROW(parent->SetParent(child), InvalidOperationError);
    EXPECT_THROW(DestroyImmediate(child), InvalidOperationError);
}

TEST(Routine, RunsAtOnceAndThenByScaledTime) {
    const auto count = std::make_shared<int>();
    const RoutineHandle handle = SceneObject::New()->AddComponent<Host>()->StartRoutine(Count(count));
    EXPECT_EQ(*count, 1);
    Time::SetTimeScale(0.5F);
    // Each frame counts 0.25 s at half speed. The first resumes the routine and starts the
    // one-second wait; the next three add up to 0.75 s, and the fifth completes it.
    StepFrames(4, 0.5F);
    EXPECT_EQ(*count, 2);
    StepFrames(1, 0.5F);
    EXPECT_EQ(*count, 3);
    EXPECT_FALSE(handle.IsRunning());
}

TEST(Routine, OutlastsDisablingButEndsWithDeactivationEvenItsOwn) {
    const Ref<Host> host = SceneObject::New()->AddComponent<Host>();
    const auto count = std::make_shared<int>();
    host->StartRoutine(Count(count));
    host->SetEnabled(false);
    StepFrames();
    EXPECT_EQ(*count, 2);

    // The lambda takes its data as parameters, which are copied into the coroutine frame; captures
    // would die with the temporary lambda at the end of this statement.
    host->StartRoutine([](Ref<Host> self, std::shared_ptr<int> counter) -> Routine {
        self->Owner()->SetActive(false);
        co_await NextFrame{};
        ++*counter;
    }(host, count));
    // Both routines have ended and released their frames, so only the test's own pointer is left.
    EXPECT_EQ(count.use_count(), 1);
    StepFrames(2, 1);
    EXPECT_EQ(*count, 2);
}

TEST(DelayedCall, HappensOnceUnlessCancelledOrItsOwnerIsGone) {
    const Ref<Host> host = SceneObject::New()->AddComponent<Host>();
    const Action cancelled = [] { steps.emplace_back("cancelled"); };
    host->CallLater([] { steps.emplace_back("due"); }, 1);
    host->CallLater([] { steps.emplace_back("lapsed"); }, 3);
    host->CallLater(cancelled, 1);
    // Cancelling finds the call by comparing callbacks, which is why this one is kept in a
    // variable.
    host->CancelCalls(cancelled);
    StepFrames(1, 0.5F);
    EXPECT_THAT(steps, IsEmpty());
    StepFrames(3, 0.5F);
    EXPECT_THAT(steps, ElementsAre("due"));
    // Two seconds have passed, so the call due at 3 s is still waiting; the next four seconds must
    // not bring it.
    Destroy(host);
    StepFrames(8, 0.5F);
    EXPECT_THAT(steps, ElementsAre("due"));
}

} // namespace
} // namespace Engine
