/*
 * Keeps six callback lists and one task queue on a single scene component and runs them when the
 * engine calls its hooks. The public register and unregister methods pass their own list to shared
 * templates, and the matching hook passes that list to `Run`. The update hook then empties the
 * task queue. The lists have no lock, while the queue has a mutex because other threads add to it.
 */
#include "core/tarn_core.h"

#include "core/tarn_exception.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"

#include <algorithm>

namespace Tarn::Core {
namespace {

// Never destroyed: the process may end with the object still standing, after the engine's statics are gone.
Engine::Ref<TarnCore>& StoredInstance() {
    static auto& instance = *new Engine::Ref<TarnCore>;
    return instance;
}

} // namespace

Engine::Ref<TarnCore> TarnCore::Instance() {
    Engine::Ref<TarnCore>& instance = StoredInstance();
    if (!instance) {
        const Engine::Ref<Engine::SceneObject> object = Engine::SceneObject::New("TarnCore");
        // The lists live in the component, so losing the object at a scene change would lose the
        // registrations with it.
        object->KeepAcrossScenes();
        instance = object->AddComponent<TarnCore>();
    }
    return instance;
}

template <class List, class Entry>
void TarnCore::RegisterEvent(List& list, Entry callback) {
    if (!callback) throw Engine::ArgumentError("An empty callback cannot be registered.");
    // The search covers this list only, so one callback may stand in the update list and the
    // late-update list at once.
    if (std::find(list.rbegin(), list.rend(), callback) != list.rend()) throw RepeatedRegisterException();
    list.push_back(std::move(callback));
}

template <class List, class Entry>
void TarnCore::UnRegisterEvent(List& list, const Entry& callback) {
    // Registration refuses duplicates, so the first match is the only one.
    const auto found = std::find(list.begin(), list.end(), callback);
    // Later entries shift down at once, even during a run. With A, B, C in the list, if A removes
    // itself at index 0, B moves to index 0 and the loop goes on at index 1 with C.
    if (found != list.end()) list.erase(found);
}

template <class List, class... Args>
void TarnCore::Run(const List& list, Args... args) {
    // By position, re-reading the length: callbacks may add and remove entries while the list runs. Each call goes
    // through a copy, as the entry may move when the list grows.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The copy also stays valid when the callback unregisters itself and its entry is erased.
        const auto callback = list[i];
        callback(args...);
    }
}

void TarnCore::RegisterUpdate(Callback callback) {
    RegisterEvent(listOnUpdate_, std::move(callback));
}

void TarnCore::RegisterLateUpdate(Callback callback) {
    RegisterEvent(listOnLateUpdate_, std::move(callback));
}

void TarnCore::RegisterFixedUpdate(Callback callback) {
    RegisterEvent(listOnFixedUpdate_, std::move(callback));
}

void TarnCore::RegisterOnApplicationQuit(Callback callback) {
    RegisterEvent(listOnApplicationQuit_, std::move(callback));
}

void TarnCore::RegisterOnApplicationPause(BoolCallback callback) {
    RegisterEvent(listOnApplicationPause_, std::move(callback));
}

void TarnCore::RegisterOnApplicationFocus(BoolCallback callback) {
    RegisterEvent(listOnApplicationFocus_, std::move(callback));
}

void TarnCore::UnRegisterUpdate(const Callback& callback) {
    UnRegisterEvent(listOnUpdate_, callback);
}

void TarnCore::UnRegisterLateUpdate(const Callback& callback) {
    UnRegisterEvent(listOnLateUpdate_, callback);
}

void TarnCore::UnRegisterFixedUpdate(const Callback& callback) {
    UnRegisterEvent(listOnFixedUpdate_, callback);
}

void TarnCore::UnRegisterOnApplicationQuit(const Callback& callback) {
    UnRegisterEvent(listOnApplicationQuit_, callback);
}

void TarnCore::UnRegisterOnApplicationPause(const BoolCallback& callback) {
    UnRegisterEvent(listOnApplicationPause_, callback);
}

void TarnCore::UnRegisterOnApplicationFocus(const BoolCallback& callback) {
    UnRegisterEvent(listOnApplicationFocus_, callback);
}

void TarnCore::AddMainThreadTask(Callback action) {
    // Refused here, as an empty task would look like an empty queue to the drain and end it early.
    if (!action) throw Engine::ArgumentError("An empty task cannot be queued.");
    const std::scoped_lock lock(mainThreadTaskMutex_);
    mainThreadTaskQueue_.push_back(std::move(action));
}

void TarnCore::Log(std::string_view message) {
    // The message is an argument, not the format, so braces in it are printed as they stand.
    Engine::Log::Info("#Tarn# {}", message);
}

void TarnCore::Log(std::string_view /*tag*/, std::string_view /*message*/) {}

void TarnCore::OnUpdate() {
    Run(listOnUpdate_);
    // Tasks come last, so one queued by an update callback still runs in the same frame.
    DrainMainThreadTasks();
}

void TarnCore::OnLateUpdate() {
    Run(listOnLateUpdate_);
}

void TarnCore::OnFixedUpdate() {
    Run(listOnFixedUpdate_);
}

void TarnCore::OnApplicationQuit() {
    Run(listOnApplicationQuit_);
}

void TarnCore::OnApplicationPause(bool paused) {
    Run(listOnApplicationPause_, paused);
}

void TarnCore::OnApplicationFocus(bool focused) {
    Run(listOnApplicationFocus_, focused);
}

// Runs until the queue is empty, so a task that queues itself again each time would keep the frame
// from ending.
void TarnCore::DrainMainThreadTasks() {
    // The lock is not held while a task runs, so that tasks and other threads may queue more.
    while (const Callback task = TakeMainThreadTask()) task();
}

TarnCore::Callback TarnCore::TakeMainThreadTask() {
    const std::scoped_lock lock(mainThreadTaskMutex_);
    if (mainThreadTaskQueue_.empty()) return nullptr;
    Callback task = std::move(mainThreadTaskQueue_.front());
    // Taken out before it runs, so a task that throws is not tried again.
    mainThreadTaskQueue_.pop_front();
    return task;
}

} // namespace Tarn::Core
