/*
 * Runs one frame as a fixed sequence of service phases, component steps, delayed calls and
 * routines. Components enter through Schedule, which lists them for their start step and for the
 * recurring steps. Passes over these lists go by position, since a step may enable more
 * components, and idle entries are removed only at the end of the frame.
 */
#include "engine/scene/frame_loop.h"

#include "engine/base/log.h"
#include "engine/scene/delayed_calls.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

#include <array>

namespace Engine {
namespace {

/// A frame longer than this drops the rest of its fixed steps instead of falling ever further behind.
constexpr double kLongestCatchUp = 2;

std::vector<Ref<SceneComponent>> scheduled;
std::vector<Ref<SceneComponent>> starting;
// Frame time not yet used up by fixed steps, carried over to the next frame.
double unsteppedSeconds = 0;

void Raise(FramePhase phase) {
    FrameLoop::On(phase).ForEach([](const Action& handler) { RunLogged(handler); });
}

} // namespace

void FrameLoop::Step(float seconds) {
    Time::BeginFrame(seconds);
    Raise(FramePhase::Input);
    Raise(FramePhase::Pointers);
    Raise(FramePhase::Loading);
    RunFixedSteps();
    RunComponents(&SceneComponent::OnUpdate);
    DelayedCalls::Advance();
    RoutineHandle::ResumeAll(Routine::Moment::AfterUpdate);
    Raise(FramePhase::Simulation);
    Raise(FramePhase::Animation);
    RunComponents(&SceneComponent::OnLateUpdate);
    DestroyRequested();
    Raise(FramePhase::Presentation);
    Raise(FramePhase::Layout);
    Raise(FramePhase::Render);
    RoutineHandle::ResumeAll(Routine::Moment::EndOfFrame);
    Raise(FramePhase::End);
    // Carries out what was asked for since the earlier call, for instance by the handlers of the
    // later phases.
    DestroyRequested();
    DropIdleComponents();
    Object::FreeDestroyed();
}

Event<>& FrameLoop::On(FramePhase phase) {
    static std::array<Event<>, static_cast<std::size_t>(FramePhase::End) + 1> phases;
    // The phase is the index, and the array is sized by `End`, which must therefore stay the last
    // enumerator.
    return phases[static_cast<std::size_t>(phase)];
}

void FrameLoop::Schedule(SceneComponent& component) {
    // Most objects are little more than a transform, which has no steps.
    if (typeid(component) == typeid(Transform)) return;
    // A component enabled twice before its start is listed twice here; StartComponents passes over
    // the second entry.
    if (!component.started_) starting.emplace_back(&component);
    if (!std::exchange(component.scheduled_, true)) scheduled.emplace_back(&component);
}

void FrameLoop::RunFixedSteps() {
    // Comes before the delta time is swapped, so components already waiting see the frame's own
    // delta in their start step.
    StartComponents();
    const float frameSeconds = std::exchange(Time::deltaTime_, Time::kFixedDeltaTime);
    // With a fixed step of 0.25, for example, 0.6 seconds give two steps and leave 0.1 for the
    // next frame. A frame of 3 seconds is cut to 2.
    unsteppedSeconds = std::min(unsteppedSeconds + frameSeconds, kLongestCatchUp);
    while (unsteppedSeconds >= Time::kFixedDeltaTime) {
        unsteppedSeconds -= Time::kFixedDeltaTime;
        RunComponents(&SceneComponent::OnFixedUpdate);
        RoutineHandle::ResumeAll(Routine::Moment::AfterFixedStep);
    }
    Time::deltaTime_ = frameSeconds;
}

void FrameLoop::RunComponents(void (SceneComponent::*step)()) {
    StartComponents();
    // The count is taken first, so components listed during the pass wait for the next one.
    for (std::size_t i = 0, count = scheduled.size(); i < count; ++i) {
        SceneComponent* component = scheduled[i].Get();
        // An entry can be running but not started when an earlier step of this pass has just
        // enabled it again. It is left out until its start step has run.
        if (component && component->running_ && component->started_) RunLogged([&] { (component->*step)(); });
    }
}

void FrameLoop::StartComponents() {
    // By position: a start step may enable further components, which then start in this same pass.
    for (std::size_t i = 0; i < starting.size(); ++i) {
        SceneComponent* component = starting[i].Get();
        // The flag is set only for a running component, and before OnStart, so a start step that
        // throws is not repeated. One that is not running leaves the list and is listed again when
        // enabled.
        if (!component || !component->running_ || std::exchange(component->started_, true)) continue;
        RunLogged([&] { component->OnStart(); });
    }
    starting.clear();
}

void FrameLoop::DropIdleComponents() {
    std::erase_if(scheduled, [](const Ref<SceneComponent>& component) {
        // Keeps the flag in step with the list: a dropped component can be listed again, and then
        // goes to the end.
        if (component) component->scheduled_ = component->running_;
        return !component || !component->running_;
    });
}

} // namespace Engine
