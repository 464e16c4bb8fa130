#include "app/client.h"

#include "app/client_display.h"
#include "app/command_line.h"
#include "app/start_game.h"
#include "engine/base/file.h"
#include "engine/base/log.h"
#include "engine/content/bundle.h"
#include "engine/ecs/archetype.h"
#include "engine/ecs/jobs.h"
#include "engine/ecs/world.h"
#include "engine/scene/frame_loop.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace Tarn::App {
namespace {

using Clock = std::chrono::steady_clock;
using Engine::Application;

constexpr double kRealTimeFrame = 1.0 / 60;
constexpr int kScreenshotNotSaved = 1;

/// A build identifier that changes whenever the package file does.
std::string PackageBuildId(const std::string& packagePath) {
    struct stat status {};
    if (stat(packagePath.c_str(), &status) != 0) {
        throw Engine::IoError(fmt::format("The package '{}' cannot be opened", packagePath), errno);
    }
    if (!S_ISREG(status.st_mode)) throw Engine::IoError(fmt::format("The package '{}' is no file", packagePath));
    return fmt::format("{}-{}.{:09}", status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
}

/// Prepares what the game's start-up finds, the package, the data folder and the environment, and makes the start-up
/// scene, which brings the game up on the first frame.
void Start(const ClientOptions& options) {
    // Opening the package tells at once of one that is missing or cannot be read.
    const Engine::File package(options.packagePath, Engine::File::Mode::Read);
    const std::string packageBuild = PackageBuildId(options.packagePath);
    Engine::CreateFolders(options.dataDir);

    Application::Environment& environment = Application::Current();
    environment.packagePath = options.packagePath;
    environment.persistentDataPath = options.dataDir;
    environment.buildId = options.buildId.value_or(packageBuild);
    environment.reachability = options.network;
    environment.isHeadless = options.headless;
    environment.screenSize = options.size;
    environment.screenshotPath = options.screenshot;
    environment.jobs = options.jobs;
    if (options.jobs > 0) Engine::Jobs::SetWorkerCount(options.jobs);

    StartGame::CreateScene();
}

/// With TARN_LIVE_COUNTS set, logs what is alive when the frames end, so that a run can be checked for leaks. The
/// entities left of destroyed ones, which keep only the state that a system has still to clear, are told apart.
void LogLiveCounts() {
    if (!std::getenv("TARN_LIVE_COUNTS")) return;
    const Engine::World* world = Engine::World::Default();
    int entities = 0;
    int remnants = 0;
    if (world) {
        for (const std::unique_ptr<Engine::Archetype>& archetype : world->Archetypes()) {
            (archetype->IsRemnant() ? remnants : entities) += archetype->Count();
        }
    }
    Engine::Log::Info("Live at the end: {} objects, {} entities and {} remnants, {} bundles",
                      Engine::Object::LiveCount(), entities, remnants, Engine::Bundle::Loaded().size());
}

/// Runs frames until the frames asked for are done or the game quits, and gives the exit status.
int RunFrames(const ClientOptions& options, ClientDisplay& display) {
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kRealTimeFrame));
    Clock::time_point last = Clock::now() - frame;
    Clock::time_point next = Clock::now();
    for (int done = 0; !options.frames || done < *options.frames; ++done) {
        const Clock::time_point now = Clock::now();
        const double seconds = options.dt ? *options.dt : std::chrono::duration<double>(now - last).count();
        last = now;
        if (options.frames && done + 1 == *options.frames) display.ExpectLastFrame();
        Engine::FrameLoop::Step(static_cast<float>(seconds));
        if (const std::optional<int> code = Application::RequestedExitCode()) return *code;
        if (options.dt) continue;
        // A frame that ran late starts the schedule again rather than hurrying the ones after it.
        next = std::max(next + frame, Clock::now());
        std::this_thread::sleep_until(next);
    }
    return 0;
}

} // namespace

int RunClient(int argc, const char* const* argv) {
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    if (!parsed.options) return parsed.status;
    const ClientOptions& options = *parsed.options;

    // The display outlives the shutdown, so that what the scenes release goes while its context stands.
    std::unique_ptr<ClientDisplay> display;
    try {
        Start(options);
        display = std::make_unique<ClientDisplay>(options);
    } catch (const std::exception& error) {
        Engine::Log::Error("Start-up failed: {}", error.what());
        Application::Shutdown();
        return kStartFailed;
    }
    int status = RunFrames(options, *display);
    LogLiveCounts();
    try {
        display->SaveScreenshot();
    } catch (const std::exception& error) {
        Engine::Log::Error("The screenshot was not saved: {}", error.what());
        if (status == 0) status = kScreenshotNotSaved;
    }
    Application::Shutdown();
    return status;
}

} // namespace Tarn::App
