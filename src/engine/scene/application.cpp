#include "engine/scene/application.h"

#include "engine/base/log.h"
#include "engine/base/thread_pool.h"
#include "engine/scene/delayed_calls.h"
#include "engine/scene/scene.h"

namespace Engine {
namespace {

std::optional<int> requestedExitCode;
std::vector<Action> releases;

template <class Step>
void Broadcast(Step step) {
    for (const Ref<SceneObject>& object : Scene::ActiveObjects()) {
        if (!object) continue;
        for (const Ref<SceneComponent>& component : object->GetComponents<SceneComponent>()) {
            if (component) RunLogged([&] { step(*component); });
        }
    }
}

void DestroyScenes() {
    DestroyRequested();
    Scene::DestroyAll();
    Object::FreeDestroyed();
}

} // namespace

Application::Environment& Application::Current() {
    static Environment environment;
    return environment;
}

void Application::Quit(int exitCode) {
    if (!requestedExitCode) requestedExitCode = exitCode;
}

std::optional<int> Application::RequestedExitCode() {
    return requestedExitCode;
}

void Application::NotifyPause(bool paused) {
    Broadcast([paused](SceneComponent& component) { component.OnApplicationPause(paused); });
}

void Application::NotifyFocus(bool focused) {
    Broadcast([focused](SceneComponent& component) { component.OnApplicationFocus(focused); });
}

Event<>& Application::OnQuit() {
    static Event<> event;
    return event;
}

void Application::AtShutdown(Action release) {
    releases.push_back(std::move(release));
}

void Application::Shutdown() {
    Broadcast([](SceneComponent& component) { component.OnApplicationQuit(); });
    std::exchange(OnQuit(), {}).ForEach([](const Action& handler) { RunLogged(handler); });
    DestroyScenes();
    DelayedCalls::CancelAll();
    while (!releases.empty()) {
        const Action release = std::move(releases.back());
        releases.pop_back();
        RunLogged(release);
        // What a service has just let go of may still need the services before it.
        DestroyScenes();
    }
    ThreadPool::Join();
}

} // namespace Engine
