#pragma once

#include "engine/base/delegate.h"
#include "engine/base/type.h"
#include "engine/scene/routine.h"

#include <vector>

namespace Engine {

class SceneObject;
class Transform;

/// What a search for components gives: a `Ref` to a component class, or a pointer to an interface, which is good until
/// the end of the frame.
template <class T>
using Found = std::conditional_t<std::derived_from<T, Object>, Ref<T>, T*>;

/// One behaviour of a scene object, which owns it. The engine calls the protected steps on the main thread, logs an
/// exception that leaves one, and carries on. Include "engine/scene/scene_object.h" to use it.
class SceneComponent : public Object {
public:
    static void Describe(Description<SceneComponent> component);

    /// A component goes by its owner's name.
    const std::string& Name() const override;
    void SetName(std::string name) override;

    Ref<SceneObject> Owner() const;
    Ref<Transform> GetTransform() const;

    /// The first component of this type on the same object.
    template <class T>
    Found<T> GetComponent() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    /// True from `OnEnable` to `OnDisable`.
    bool IsActiveAndEnabled() const { return running_; }

    /// Runs the routine at once to its first pause. It ends when the owner is deactivated or this component destroyed,
    /// but not when it is disabled. On an inactive object an error is logged and nothing runs.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    /// Calls `action` after so many scaled seconds, in a later frame, unless this component is destroyed first.
    void CallLater(Action action, float seconds);

    /// Cancels the pending calls of an equal action, or all of them.
    void CancelCalls(const Action& action = nullptr);

protected:
    /// Once, when the owner is first active, whether this component is enabled or not. `OnDestroy` runs only after it.
    virtual void OnWake() {}
    virtual void OnEnable() {}

    /// Once, before the first of the three per-frame steps.
    virtual void OnStart() {}
    virtual void OnFixedUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}

    /// The owner, or an object above it, has a new parent.
    virtual void OnParentChanged() {}

    /// The owner gained or lost a child, or their order changed.
    virtual void OnChildrenChanged() {}

    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    void TearDown() override;

private:
    friend class Application;
    friend class FrameLoop;
    friend class SceneObject;
    friend class Transform;

    /// Runs the steps by which the component catches up with its own switch and its owner's.
    void Sync();

    /// Runs the last steps, once.
    void Retire();

    SceneObject* owner_ = nullptr;
    std::vector<RoutineHandle> routines_;
    bool enabled_ = true;
    bool awake_ = false;
    bool running_ = false;
    bool scheduled_ = false; ///< Whether the frame loop lists it.
    bool started_ = false;
    bool retired_ = false;
};

} // namespace Engine
