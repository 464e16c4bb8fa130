/*
 * Passes the events of the process on to components and listeners, and takes the engine down in
 * order. Pause, focus and quit reach the components through Broadcast, where each call is logged
 * on failure and does not stop the rest. Log lines from any thread are gathered under a lock and
 * raised as events at the end of the frame. Shutdown tells the components, runs the quit handlers,
 * destroys the scenes, runs the registered releases and joins the thread pool last.
 */
#include "engine/scene/application.h"

#include "engine/base/log.h"
#include "engine/base/thread_pool.h"
#include "engine/scene/delayed_calls.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene.h"

#include <mutex>

namespace Engine {
namespace {

std::optional<int> requestedExitCode;
std::vector<Action> releases;

template <class Step>
void Broadcast(Step step) {
    // The list is a snapshot returned by value, so a step may create or destroy objects while it
    // is walked. Those destroyed meanwhile read as null and are skipped.
    for (const Ref<SceneObject>& object : Scene::ActiveObjects()) {
        if (!object) continue;
        for (const Ref<SceneComponent>& component : object->GetComponents<SceneComponent>()) {
            if (component) RunLogged([&] { step(*component); });
        }
    }
}

/// The log lines that wait for the end of the frame, gathered on whichever thread wrote them.
struct LogRelay {
    std::mutex mutex;
    std::vector<std::pair<LogLevel, std::string>> pending;
    Log::Listener listener{[this](LogLevel level, std::string_view message) {
        const std::lock_guard lock(mutex);
        pending.emplace_back(level, std::string(message));
    }};
};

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

Event<>& Application::LowMemory() {
    static Event<> event;
    return event;
}

void Application::NotifyLowMemory() {
    LowMemory()();
}

Event<std::string, std::string, LogLevel>& Application::LogMessageReceived() {
    static Event<std::string, std::string, LogLevel> event;
    // Kept to the end of the process: the log may still be written while statics go.
    static LogRelay* const relay = [] {
        auto* made = new LogRelay;
        FrameLoop::On(FramePhase::End) += [made] {
            std::vector<std::pair<LogLevel, std::string>> lines;
            {
                // The lock covers only the swap. A handler that logs makes the listener take the
                // same mutex, which would deadlock if the event were raised under it; its line
                // waits for the next frame's end instead.
                const std::lock_guard lock(made->mutex);
                lines.swap(made->pending);
            }
            for (auto& [level, message] : lines) event(std::move(message), std::string(), level);
        };
        return made;
    }();
    (void)relay;
    return event;
}

void Application::AtShutdown(Action release) {
    releases.push_back(std::move(release));
}

void Application::Shutdown() {
    Broadcast([](SceneComponent& component) { component.OnApplicationQuit(); });
    // The handlers are moved out before they run, so one that subscribes during the quit adds to
    // the emptied event and is not run by this pass.
    std::exchange(OnQuit(), {}).ForEach([](const Action& handler) { RunLogged(handler); });
    DestroyScenes();
    DelayedCalls::CancelAll();
    while (!releases.empty()) {
        // Each release leaves the list before it runs, so it may register another, which then runs
        // next. With A and B registered in that order, B runs first and then A.
        const Action release = std::move(releases.back());
        releases.pop_back();
        RunLogged(release);
        // What a service has just let go of may still need the services before it.
        DestroyScenes();
    }
    ThreadPool::Join();
}

} // namespace Engine
