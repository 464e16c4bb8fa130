/*
 * Gives scripts a logger and a profiler as libraries of native functions. BeginSample pushes a
 * name and start time on a stack, EndSample pops the latest one and adds its time to the totals of
 * that name, and Report logs the totals and clears them. The records are process-wide, so all
 * script states share them.
 */
#include "engine/script/libraries.h"

#include "engine/base/log.h"
#include "engine/scene/time.h"

#include <map>
#include <vector>

namespace Engine::Script {
namespace {

struct Sample {
    int count = 0;
    double seconds = 0;
};

struct Open {
    std::string name;
    double start;
};

// The profiler's records. Scripts run on the main thread only.
std::map<std::string, Sample>& Samples() {
    static std::map<std::string, Sample> samples;
    return samples;
}

std::vector<Open>& OpenSamples() {
    static std::vector<Open> open;
    return open;
}

} // namespace

void BindLogger(const Module& module) {
    module.Library("Logger")
        .Function("Log", [](std::string_view text) { Log::Write(LogLevel::Info, text); })
        .Function("LogWarning", [](std::string_view text) { Log::Write(LogLevel::Warning, text); })
        .Function("LogError", [](std::string_view text) { Log::Write(LogLevel::Error, text); });
}

void BindProfiler(const Module& module) {
    module.Library("Profiler")
        .Function("BeginSample",
                  [](std::string name) {
                      OpenSamples().push_back({std::move(name), Time::RealtimeSinceStartup()});
                  })
        .Function("EndSample",
                  [] {
                      if (OpenSamples().empty()) throw InvalidOperationError("EndSample without a BeginSample");
                      // The innermost open sample ends first. With A begun at 1.0, B at 1.2 and
                      // ends at 1.5 and 2.0, B gets 0.3 s and A gets 1.0 s, B's time included.
                      const Open open = std::move(OpenSamples().back());
                      OpenSamples().pop_back();
                      // A name seen for the first time starts here with zero count and time.
                      Sample& sample = Samples()[open.name];
                      ++sample.count;
                      sample.seconds += Time::RealtimeSinceStartup() - open.start;
                  })
        .Function("Report", [] {
            for (const auto& [name, sample] : Samples()) {
                Log::Info("Profiler sample {}: {} times, {:.6f} s", name, sample.count, sample.seconds);
            }
            // Open samples stay on their stack, so one that spans a report counts in the next.
            Samples().clear();
        });
}

} // namespace Engine::Script
