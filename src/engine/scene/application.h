#pragma once

#include "engine/base/delegate.h"
#include "engine/base/log.h"

#include <optional>
#include <string>

namespace Engine {

enum class Reachability { None, Carrier, Local };

/// The process as the game sees it: where it runs, and the events of its life. Main thread only.
class Application {
public:
    /// Filled in by the host before the first frame.
    struct Environment {
        std::string packagePath;        ///< The installation package.
        std::string persistentDataPath; ///< The writable folder that outlasts the process.
        std::string buildId;            ///< A text that changes with every build.
        Reachability reachability = Reachability::Local;
        bool isHeadless = true;
        bool keepScreenAwake = false; ///< Set by the game, and followed by the host.

        struct Size {
            int width = 0;
            int height = 0;
        };
        std::optional<Size> screenSize;            ///< Of the window or the picture, in pixels; by default the host's.
        std::optional<std::string> screenshotPath; ///< Where the last frame is saved as PNG, if anywhere.
        int jobs = 0;                              ///< Threads for parallel jobs; 0 for the host's choice.
    };

    static Environment& Current();

    /// Asks the host to end after this frame. The first request's code holds.
    static void Quit(int exitCode = 0);
    static std::optional<int> RequestedExitCode();

    /// Tell the components of all active objects.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);

    /// Raised at quit after the components were told, while everything still stands.
    static Event<>& OnQuit();

    /// Raised when the system says that memory runs short; the host tells it through `NotifyLowMemory`.
    static Event<>& LowMemory();
    static void NotifyLowMemory();

    /// Hears a line of the engine log: its text, the stack trace that came with it (empty here) and its level.
    using LogCallback = Delegate<void(std::string message, std::string stackTrace, LogLevel level)>;

    /// Raised at the end of each frame for every line logged, on any thread, since the previous one, in order. The
    /// lines are gathered from the first time the event is asked for.
    static Event<std::string, std::string, LogLevel>& LogMessageReceived();

    /// Answers a request for the advertising identifier: the identifier, whether tracking is allowed, and an error
    /// text. The desktop host has no such identifier, so nothing here asks for it.
    using AdvertisingIdCallback = Delegate<void(std::string advertisingId, bool trackingEnabled, std::string error)>;

    /// Registers the release of a process-wide service. These run last to first, after all scenes are gone.
    static void AtShutdown(Action release);

    /// Ends the application, between frames: the quit event, then the scenes, the services, and the pool's threads.
    static void Shutdown();
};

} // namespace Engine
