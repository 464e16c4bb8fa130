#pragma once

#include "engine/scene/application.h"

#include <optional>
#include <string>

namespace Tarn::App {

/// What the command line of tarn-client asks for.
struct ClientOptions {
    std::string packagePath;
    std::string dataDir;
    std::optional<std::string> buildId;
    bool headless = false;
    std::optional<int> frames; ///< Frames to run before ending; without it, until the game quits.
    std::optional<double> dt;  ///< A fixed frame length in seconds, run as fast as may be; without it, real time.
    std::optional<Engine::Application::Environment::Size> size;
    std::optional<std::string> screenshot;
    int jobs = 0;
    Engine::Reachability network = Engine::Reachability::Local;
};

/// The outcome of reading a command line: the options to run with, or the exit status when there is nothing to run.
struct ParsedCommandLine {
    std::optional<ClientOptions> options;
    int status = 0;
};

/// Reads the arguments of `main`. Help goes to standard output (status 0); a bad command line is told on standard
/// error, with status 2.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

} // namespace Tarn::App
