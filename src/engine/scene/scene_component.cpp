/*
 * Keeps a component's lifecycle steps in line with its own switch and the activity of its owner. A
 * change of either ends in `Sync`, which compares the flags with what they should be and runs only
 * the steps that are due. `Retire` takes the same path to shut down, so a running component is
 * disabled before its destroy step.
 */
#include "engine/base/log.h"
#include "engine/scene/delayed_calls.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"

namespace Engine {

void SceneComponent::Describe(Description<SceneComponent> component) {
    component.Property("enabled", &SceneComponent::Enabled, &SceneComponent::SetEnabled);
}

const std::string& SceneComponent::Name() const {
    return owner_ ? owner_->Name() : Object::Name();
}

void SceneComponent::SetName(std::string name) {
    Owner()->SetName(std::move(name));
}

Ref<SceneObject> SceneComponent::Owner() const {
    return owner_;
}

Ref<Transform> SceneComponent::GetTransform() const {
    return Owner()->GetTransform();
}

void SceneComponent::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Sync();
}

RoutineHandle SceneComponent::StartRoutine(Routine routine) {
    if (retired_ || !Owner()->ActiveInHierarchy()) {
        Log::Error("A routine cannot start on \"{}\", which is inactive.", Name());
        return {};
    }
    std::erase_if(routines_, [](const RoutineHandle& handle) { return !handle.IsRunning(); });
    // List it before it runs: its first steps may deactivate the owner.
    RoutineHandle handle = routines_.emplace_back(RoutineHandle::Add(std::move(routine)));
    handle.Begin();
    return handle;
}

void SceneComponent::StopAllRoutines() {
    // The list is emptied before the first `Stop`, so a routine that starts or stops others while
    // it ends cannot disturb the loop.
    for (const RoutineHandle& handle : std::exchange(routines_, {})) handle.Stop();
}

void SceneComponent::CallLater(Action action, float seconds) {
    DelayedCalls::Add(this, std::move(action), seconds);
}

void SceneComponent::CancelCalls(const Action& action) {
    DelayedCalls::Cancel(*this, action);
}

void SceneComponent::TearDown() {
    Retire();
    if (owner_) std::erase(owner_->components_, this);
}

void SceneComponent::Sync() {
    // Any step may flip the switches again, so they are read anew after each.
    const auto isActive = [this] { return !retired_ && owner_ && owner_->ActiveInHierarchy(); };
    if (isActive() && !std::exchange(awake_, true)) RunLogged([this] { OnWake(); });
    if (!isActive()) StopAllRoutines();
    if (running_ == (isActive() && enabled_)) return;

    // Flipped before the step runs: if `OnEnable` calls `SetEnabled(false)`, the nested `Sync`
    // finds `running_` true and runs `OnDisable` at once.
    running_ = !running_;
    if (running_) FrameLoop::Schedule(*this);
    RunLogged([this] { running_ ? OnEnable() : OnDisable(); });
}

void SceneComponent::Retire() {
    if (std::exchange(retired_, true)) return;
    // With `retired_` set, `Sync` counts the component as inactive, so its routines stop and
    // `OnDisable` runs if it is due.
    Sync();
    if (awake_) Object::TearDown();
}

} // namespace Engine
