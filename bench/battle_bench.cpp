#include "../tests/battle/crowd.h"
#include "battle/systems/rvo_system.h"
#include "engine/ecs/jobs.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace pell::ruk;

constexpr float kStep = 1.0F / 60;
/// Frames before the clock starts, in which the armies close in and begin to fight.
constexpr int kWarmUpFrames = 120;

/// One frame of every battle system over armies in contact, with the given number of workers.
void Frame(benchmark::State& state, int workers) {
    Engine::Jobs::SetWorkerCount(workers);
    Testing::Crowd crowd(static_cast<int>(state.range(0)));
    for (int frame = 0; frame < kWarmUpFrames; ++frame) crowd.world.Update(kStep);
    for (auto _ : state) crowd.world.Update(kStep);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Jobs::SetWorkerCount(1);
}

void FrameAlone(benchmark::State& state) {
    Frame(state, 1);
}

void FrameParallel(benchmark::State& state) {
    Frame(state, 8);
}

/// The reference neighbour scan of avoidance alone, for every unit of the same crowd after the same frames.
void Scan(benchmark::State& state) {
    Engine::Jobs::SetWorkerCount(1);
    Testing::Crowd crowd(static_cast<int>(state.range(0)));
    for (int frame = 0; frame < kWarmUpFrames; ++frame) crowd.world.Update(kStep);
    std::vector<Engine::Vector2> positions;
    std::vector<components::RvoAgent> agents;
    crowd.world.CreateQuery(Engine::QueryDescription().All<Engine::Position, components::RvoAgent>())
        .ForEach([&](const Engine::Position& position, const components::RvoAgent& agent) {
            positions.emplace_back(position.value.x, position.value.z);
            agents.push_back(agent);
        });
    std::vector<systems::RVOSystem::Neighbor> neighbors;
    for (auto _ : state) {
        for (std::size_t mover = 0; mover < positions.size(); ++mover) {
            const float range = agents[mover].neighborDist;
            systems::RVOSystem::ScanNeighbors(
                positions, positions[mover], range * range, agents[mover].maxNeighbors,
                [mover](int slot) { return static_cast<std::size_t>(slot) == mover; }, neighbors);
            benchmark::DoNotOptimize(neighbors.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(FrameAlone)->Name("battle/frame")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FrameParallel)->Name("battle/frame_parallel")->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Scan)->Name("battle/scan")->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
