/*
 * Turns the client's arguments into a ClientOptions value or an exit status. ParseCommandLine
 * declares the options to CLI11, which runs each validator and writes the results into locals or
 * straight into the options. Settings kept as optionals go through locals and are copied only when
 * their option was given, so an absent option stays distinct from any value. ParseSize serves both
 * as the check of `--size` and as its conversion afterwards, so the two agree on what is accepted.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace Tarn::App {
namespace {

constexpr int kBadCommandLine = 2;
constexpr int kLargestSide = 16384;
constexpr double kLongestFrame = 3600;

/// "WxH", each side from 1 pixel on.
std::optional<Engine::Application::Environment::Size> ParseSize(std::string_view text) {
    // Splits at the first cross: "1280x720" gives 1280 and 720, while "800x600x2" leaves "600x2"
    // as the height, which is rejected because the number ends before the text does.
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const auto side = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // An empty side or one too large for an int sets the error; trailing characters leave
        // `end` short, so the width "12p" fails too.
        if (error != std::errc() || end != digits.data() + digits.size() || value < 1 || value > kLargestSide) {
            return std::nullopt;
        }
        return value;
    };
    const std::optional<int> width = side(text.substr(0, cross));
    const std::optional<int> height = side(text.substr(cross + 1));
    if (!width || !height) return std::nullopt;
    return Engine::Application::Environment::Size{*width, *height};
}

// As a CLI11 validator, it accepts the text by returning an empty string; anything else is the
// message shown to the user.
std::string CheckSize(const std::string& text) {
    return ParseSize(text) ? "" : fmt::format("WxH expected, each side from 1 to {} pixels", kLargestSide);
}

std::string CheckSeconds(const std::string& text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars also reads "inf" and "nan", so a parsed number need not be a usable length.
    const bool valid = error == std::errc() && end == text.data() + text.size() && std::isfinite(seconds) &&
                       seconds > 0 && seconds <= kLongestFrame;
    return valid ? "" : fmt::format("a number of seconds above 0 and up to {} expected", kLongestFrame);
}

} // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    ClientOptions options;
    std::string buildId;
    int frames = 0;
    double dt = 0;
    std::string size;
    std::string screenshot;

    CLI::App app("Plays a game from its installation package.", "tarn-client");
    app.add_option("--package", options.packagePath, "The installation package")->required()->type_name("FILE");
    app.add_option("--data-dir", options.dataDir, "The persistent data folder, preferences included")
        ->required()
        ->type_name("DIR");
    app.add_option("--build-id", buildId, "The build's identifier; by default one that changes with the package")
        ->type_name("TEXT");
    app.add_flag("--headless", options.headless, "Opens no window and no sound device");
    app.add_option("--frames", frames, "Ends after so many frames")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()).description(""))
        ->type_name("N");
    app.add_option("--dt", dt, "Runs frames of this length as fast as they can go, not in real time")
        ->check(CLI::Validator(CheckSeconds, ""))
        ->type_name("SECONDS");
    app.add_option("--size", size, "The size of the window or the picture")
        ->check(CLI::Validator(CheckSize, ""))
        ->type_name("WxH");
    app.add_option("--screenshot", screenshot, "Saves the last frame")->type_name("FILE.png");
    // Bound directly to the options: the range starts at 1, so the default 0 can only mean that
    // the option was absent.
    app.add_option("--jobs", options.jobs, "Threads for parallel jobs")
        ->check(CLI::Range(1, 1024).description(""))
        ->type_name("N");
    std::string network = "local";
    app.add_option("--network", network, "The network that the game sees")
        ->check(CLI::IsMember({"none", "carrier", "local"}).description(""))
        ->type_name("none|carrier|local");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help also arrives as a ParseError. `exit` prints the text and returns 0 for help, and
        // CLI11's various error codes are folded into one status.
        const int status = app.exit(error);
        return {std::nullopt, status == 0 ? 0 : kBadCommandLine};
    }

    // Testing the count rather than the value keeps `--frames 0`, which runs no frame, apart from
    // no `--frames`, which sets no limit.
    if (app.count("--build-id")) options.buildId = buildId;
    if (app.count("--frames")) options.frames = frames;
    if (app.count("--dt")) options.dt = dt;
    if (app.count("--size")) options.size = ParseSize(size);
    if (app.count("--screenshot")) options.screenshot = screenshot;
    options.network = network == "none"      ? Engine::Reachability::None
                      : network == "carrier" ? Engine::Reachability::Carrier
                                             : Engine::Reachability::Local;
    return {std::move(options), 0};
}

} // namespace Tarn::App
