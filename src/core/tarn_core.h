#pragma once

#include "engine/base/delegate.h"
#include "engine/scene/scene_component.h"

#include <deque>
#include <mutex>
#include <string_view>
#include <vector>

namespace Tarn::Core {

/// The framework's hook into the engine's frames and application events: six ordered callback lists and a queue of
/// tasks for the main thread. It sits on a persistent scene object named "TarnCore", made on the first `Instance()`,
/// which also hosts the framework's routines.
///
/// Everything here is for the main thread, except `AddMainThreadTask`. A list runs by position against its current
/// length, without a copy: a callback added during a run is called in that run, and removing one at or before the
/// running position makes the entry that moves into it miss that run. Nothing here catches: an exception from a
/// callback ends that run of its list (and, in the update list, skips the frame's tasks), and the engine logs it.
class TarnCore final : public Engine::SceneComponent {
public:
    using Callback = Engine::Action;
    using BoolCallback = Engine::Delegate<void(bool)>;

    /// The one `TarnCore`; a new one, with empty lists, when there is none or its object was destroyed.
    static Engine::Ref<TarnCore> Instance();

    /// Appends to a list. A callback equal to one already in that list (the same function on the same target) throws
    /// `RepeatedRegisterException` and changes nothing; an empty one throws `Engine::ArgumentError`.
    void RegisterUpdate(Callback callback);
    void RegisterLateUpdate(Callback callback);
    void RegisterFixedUpdate(Callback callback);
    void RegisterOnApplicationQuit(Callback callback);

    /// The bool is true when the application is paused, false when it resumes.
    void RegisterOnApplicationPause(BoolCallback callback);

    /// The bool is true when the application gains focus, false when it loses it.
    void RegisterOnApplicationFocus(BoolCallback callback);

    /// Removes the first equal entry; one that is not in the list is ignored.
    void UnRegisterUpdate(const Callback& callback);
    void UnRegisterLateUpdate(const Callback& callback);
    void UnRegisterFixedUpdate(const Callback& callback);
    void UnRegisterOnApplicationQuit(const Callback& callback);
    void UnRegisterOnApplicationPause(const BoolCallback& callback);
    void UnRegisterOnApplicationFocus(const BoolCallback& callback);

    /// Queues a task for the main thread, from any thread. The queue is drained in first-in first-out order at each
    /// update, after the update list; a task queued during the drain runs in it. A task that throws ends the drain,
    /// and those behind it wait for the next frame. An empty task throws `Engine::ArgumentError`.
    void AddMainThreadTask(Callback action);

    static bool IsPlaying() { return true; }

    /// Writes "#Tarn# " and the message to the engine log at info level.
    static void Log(std::string_view message);

    /// Writes nothing.
    static void Log(std::string_view tag, std::string_view message);

protected:
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnFixedUpdate() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    template <class List, class Entry>
    static void RegisterEvent(List& list, Entry callback);

    template <class List, class Entry>
    static void UnRegisterEvent(List& list, const Entry& callback);

    template <class List, class... Args>
    static void Run(const List& list, Args... args);

    void DrainMainThreadTasks();

    /// The oldest queued task, or an empty one.
    Callback TakeMainThreadTask();

    std::vector<Callback> listOnUpdate_;
    std::vector<Callback> listOnLateUpdate_;
    std::vector<Callback> listOnFixedUpdate_;
    std::vector<Callback> listOnApplicationQuit_;
    std::vector<BoolCallback> listOnApplicationPause_;
    std::vector<BoolCallback> listOnApplicationFocus_;

    std::mutex mainThreadTaskMutex_;
    std::deque<Callback> mainThreadTaskQueue_;
};

} // namespace Tarn::Core
