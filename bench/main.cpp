/*
 * Runs the selected benchmarks, then shuts the application down; an unrecognized argument ends it
 * first with status 2.
 */
#include "engine/scene/application.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Engine::Application::Shutdown();
    return 0;
}
