/*
 * Times one movement step over 100000 entities in two ways: through a world's query and over two
 * plain arrays. Both fill their data from the same start functions and use the same step, so the
 * gap between their item rates is the cost of the entity layer.
 */
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Engine;

struct Velocity {
    Vector3 value{};
};

constexpr int kEntities = 100000;
constexpr float kStep = 1.0F / 60;

// Lays the entities out in rows of 317: entity 1000 starts at x = 1000 % 317 = 49, z = 1000 / 317
// = 3.
Vector3 StartPosition(int i) {
    return {static_cast<float>(i % 317), 0, static_cast<float>(i / 317)};
}

// Gives whole speeds from -3 to 3 along x and -2 to 2 along z, so neighbouring entities differ.
Vector3 StartVelocity(int i) {
    return {static_cast<float>(i % 7) - 3, 0, static_cast<float>(i % 5) - 2};
}

/// position += velocity * dt over the entities of a world, through a query, with one worker.
void IterateWorld(benchmark::State& state) {
    Jobs::SetWorkerCount(1);
    World world;
    for (int i = 0; i < kEntities; ++i) world.CreateEntity(Position{StartPosition(i)}, Velocity{StartVelocity(i)});
    const Query moving = world.CreateQuery(QueryDescription().All<Position, Velocity>());
    for (auto _ : state) {
        moving.ParallelForEach(
            [dt = kStep](Position& position, const Velocity& velocity) { position.value += velocity.value * dt; });
        // Makes the compiler treat the written positions as observed, so the loop's stores cannot
        // be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}

/// The same over two plain arrays.
void IterateArrays(benchmark::State& state) {
    std::vector<Vector3> positions;
    std::vector<Vector3> velocities;
    for (int i = 0; i < kEntities; ++i) {
        positions.push_back(StartPosition(i));
        velocities.push_back(StartVelocity(i));
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < positions.size(); ++i) positions[i] += velocities[i] * kStep;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}

BENCHMARK(IterateWorld)->Name("ecs/iterate/world")->UseRealTime();
BENCHMARK(IterateArrays)->Name("ecs/iterate/arrays")->UseRealTime();

} // namespace
