/*
 * Plays the same simulation with different numbers of workers and compares digests of the whole
 * world state, then tests the transform step and the job loops that such results rest on. In the
 * battle, Strike runs after Drift and records hits, Suffer runs after Strike, applies the hits
 * already delivered and records deaths and heirs, and Bury clears part of what the dead leave
 * behind. Structural changes made from parallel loops go through command buffers keyed by the
 * entity's index, so thread timing cannot decide their order.
 */
#include "engine/ecs/default_systems.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace Engine {
namespace {

// A small battle: units drift, strike a unit picked by their index, take the frame's hits at once, and die into
// remnants while a copy of the template takes their place.

struct Velocity {
    Vector3 value{};
};

struct Health {
    int value;
};

struct Hit {
    static constexpr ComponentKind kKind = ComponentKind::Buffer;
    int damage;
};

struct Side {
    static constexpr ComponentKind kKind = ComponentKind::Shared;
    int value;
    bool operator==(const Side&) const = default;
};

// A state component outlives DestroyEntity, so a dead unit remains as a remnant until this is
// removed. Play stores the unit's number here, and Bury looks at whether it is even.
struct Fallen {
    static constexpr ComponentKind kKind = ComponentKind::State;
    int frame;
};

constexpr int kUnits = 3000;
constexpr float kReach = 30;

class Drift final : public System {
protected:
    void OnCreate() override { units_ = RegisterQuery(QueryDescription().All<Position, Velocity>()); }
    void OnUpdate() override {
        // Each call writes to its own entity's components alone, so the result does not depend on
        // how the units are shared out among workers.
        units_.ParallelForEach([dt = DeltaTime()](Position& position, Velocity& velocity) {
            position.value += velocity.value * dt;
            if (std::abs(position.value.x) > 100) velocity.value.x = -velocity.value.x;
            if (std::abs(position.value.z) > 100) velocity.value.z = -velocity.value.z;
        });
    }

private:
    Query units_;
};

class Strike final : public System {
public:
    static void Declare(SystemDeclaration& system) { system.After<Drift>(); }

protected:
    void OnCreate() override {
        units_ = RegisterQuery(QueryDescription().All<Position, Health>());
        end_ = GetWorld().GetExistingSystem<EndSimulationCommandBufferSystem>();
    }

    void OnUpdate() override {
        // Taken while no filter is set, so it lists the units of both sides. The loops below then
        // use it with indexes that count within one side.
        const TempArray<Entity> targets = units_.ToEntityArray();
        const ComponentLookup<Position> positions = GetWorld().Lookup<Position>();
        const CommandBuffer::ParallelWriter commands = end_->CreateCommandBuffer().AsParallelWriter();
        // A local copy for the loop bodies, so that both sides of this frame use the same number
        // and the counter moves on once per update.
        const int frame = frame_++;
        // Each side strikes only the other one.
        for (const int side : {0, 1}) {
            units_.SetFilter(Side{side});
            units_.ParallelForEach([=](Entity self, int index, const Position& position) {
                // For index 10 in frame 3 this picks entry 73, wrapped to the length of the list.
                // Index and frame alone decide it, so no random source or thread order comes in.
                // The multiplier spreads neighbours over different targets.
                const Entity target = targets[(index * 7 + frame) % targets.Length()];
                if (target == self) return;
                const Vector3 offset = positions[target].value - position.value;
                // Compares squared distances, which spares a square root: anything nearer than 30
                // has a squared distance below 900. The hit is recorded and not written directly,
                // because several strikers may pick one target at the same time.
                if (glm::dot(offset, offset) < kReach * kReach) commands.AppendToBuffer(index, target, Hit{1 + side});
            });
        }
        // The query is kept between frames, so a filter left on would cut the next frame's target
        // list down to side 1.
        units_.ResetFilter();
    }

private:
    Query units_;
    EndSimulationCommandBufferSystem* end_ = nullptr;
    int frame_ = 0;
};

class Suffer final : public System {
public:
    static void Declare(SystemDeclaration& system) { system.After<Strike>(); }
    Entity original;

protected:
    void OnCreate() override {
        units_ = RegisterQuery(QueryDescription().All<Health, Hit>());
        end_ = GetWorld().GetExistingSystem<EndSimulationCommandBufferSystem>();
    }

    void OnUpdate() override {
        const CommandBuffer::ParallelWriter commands = end_->CreateCommandBuffer().AsParallelWriter();
        // Copies the member into the body by value, so the loop does not reach through the system
        // object. The hits read here were recorded by Strike in an earlier frame, as its buffer is
        // played back at the end of the simulation.
        units_.ParallelForEach([commands, original = original](Entity entity, int index, Health& health,
                                                               const Position& position, Buffer<Hit> hits) {
            for (const Hit& hit : hits) health.value -= hit.damage;
            // Emptied in the same step that counts them, or the next frame would subtract the same
            // damage again.
            hits.Clear();
            if (health.value > 0) return;
            // The three commands share one sort key and so play back in the order written: the
            // heir exists before its position is set. Until playback the handle means something
            // only to this buffer's commands.
            commands.DestroyEntity(index, entity);
            const Entity heir = commands.Instantiate(index, original);
            // Halving the position puts the heir closer to the origin; a death at x = 60 brings a
            // copy at x = 30. Its other components keep the values of the original.
            commands.SetComponent(index, heir, Position{position.value * 0.5F});
        });
    }

private:
    Query units_;
    EndSimulationCommandBufferSystem* end_ = nullptr;
};

class Bury final : public System {
protected:
    void OnCreate() override { remnants_ = RegisterQuery(QueryDescription().All<Fallen>().None<Health>()); }
    void OnUpdate() override {
        // Walks a copied list of entities, because removing a component is a structural change and
        // would throw inside a query's own walk.
        for (const Entity remnant : remnants_.ToEntityArray()) {
            // Removing the last state component makes the remnant disappear for good. Remnants
            // with odd numbers stay, so the digest covers both freed and kept ones.
            if (GetWorld().GetComponent<Fallen>(remnant).frame % 2 == 0) GetWorld().RemoveComponent<Fallen>(remnant);
        }
    }

private:
    Query remnants_;
};

// Builds a fresh world, runs it for the given number of frames and returns its digest. The start
// depends on nothing but the loop counter, so two calls may differ only through workers and
// frames.
std::uint64_t Play(int workers, int frames) {
    Jobs::SetWorkerCount(workers);
    World world;
    world.CreateSystems<Drift, Strike, Suffer, Bury>();
    const Entity original = world.CreateEntity(Position{}, Velocity{{1, 0, 1}}, Health{20}, Side{1}, Fallen{0});
    world.AddBuffer<Hit>(original);
    // Marks the original as a template, which keeps it out of the systems' queries: it does not
    // drift, strike or suffer, and is only copied.
    world.AddComponent<Template>(original);
    world.GetExistingSystem<Suffer>()->original = original;
    for (int i = 0; i < kUnits; ++i) {
        // Lays the units out on a grid of 60 by 50 with a spacing of 3. Unit 61, for example,
        // starts at x = -87 and z = -72.
        const float x = static_cast<float>(i % 60) * 3 - 90;
        const float z = static_cast<float>(i / 60) * 3 - 75;
        const Entity unit = world.CreateEntity(Position{{x, 0, z}}, Rotation{AngleAxis(static_cast<float>(i), kUp)},
                                               Velocity{{std::sin(x), 0, std::cos(z)}}, Health{10 + i % 7}, Side{i % 2},
                                               Fallen{i}, LocalToWorld{});
        // Appending to an entity without the buffer logs an error and does nothing, so every unit
        // needs one from the start. Heirs get theirs from the original.
        world.AddBuffer<Hit>(unit);
    }
    for (int frame = 0; frame < frames; ++frame) world.Update(1.0F / 60);
    // The play must have come to deaths, heirs and remnants for the digest to say much.
    EXPECT_GT(world.CreateQuery(QueryDescription().All<Fallen>().None<Health>()).Count(), 100);
    // Each death is made up for by an heir, so the surplus over kUnits comes from the remnants and
    // the template.
    EXPECT_GT(world.EntityCount(), kUnits + 100);
    return world.StateDigest();
}

TEST(Determinism, GivesTheSameWholeStateWithOneAndWithEightWorkers) {
    const std::uint64_t alone = Play(1, 90);
    EXPECT_EQ(Play(8, 90), alone);
    EXPECT_EQ(Play(3, 90), alone);
    // One frame less must change the digest; otherwise the equal values above could come from a
    // digest that ignores the state.
    EXPECT_NE(Play(8, 89), alone);
}

TEST(Transforms, TurnPositionRotationAndScaleIntoTheWorldMatrixInTheMiddleOfTheSimulation) {
    Jobs::SetWorkerCount(2);
    World world;
    const Quaternion turn = AngleAxis(90, kUp);
    const Entity full = world.CreateEntity(Position{{1, 2, 3}}, Rotation{turn}, Scale{{2, 2, 2}}, LocalToWorld{});
    const Entity moved = world.CreateEntity(Position{{5, 0, 0}}, LocalToWorld{});
    // Without a Position there is nothing to build a matrix from, so the value given here must
    // come through the update untouched.
    const Entity bare = world.CreateEntity(LocalToWorld{Matrix4{3}});
    // The matrices are worked out even in a step of zero length.
    world.Update(0);

    EXPECT_EQ(world.GetComponent<LocalToWorld>(full).value, ComposeMatrix({1, 2, 3}, turn, {2, 2, 2}));
    EXPECT_EQ(world.GetComponent<LocalToWorld>(moved).Position(), Vector3(5, 0, 0));
    EXPECT_EQ(world.GetComponent<LocalToWorld>(bare).value, Matrix4{3});
}

TEST(Jobs, VisitsEveryIndexOnceAndThrowsWhatARangeThrew) {
    Jobs::SetWorkerCount(8);
    std::vector<int> visits(100000, 0);
    std::vector<int> workers(100000, -1);
    Jobs::ParallelFor(100000, 16, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            // A plain int is enough, since each index belongs to one range and so to one thread. A
            // repeated or missed index would show as a count other than 1.
            ++visits[static_cast<std::size_t>(i)];
            workers[static_cast<std::size_t>(i)] = Jobs::WorkerIndex();
        }
    });
    EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), 100000);
    EXPECT_EQ(std::count(workers.begin(), workers.end(), -1), 0);

    EXPECT_THROW(Jobs::ParallelFor(1000, 1,
                                   [](int begin, int) {
                                       // The error is thrown inside a range, possibly on a worker
                                       // thread, and must still reach the caller of ParallelFor.
                                       if (begin > 500) throw IndexError("range failed");
                                   }),
                 IndexError);
    EXPECT_THROW(Jobs::SetWorkerCount(0), ArgumentError);
    EXPECT_THROW(Jobs::SetWorkerCount(65), ArgumentError);
}

/// Waits about `microseconds` without giving up the processor.
void Busy(int microseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (std::chrono::steady_clock::now() < until) {
    }
}

// Workers stopped before they have started, then loops in quick runs, after pauses long enough for the workers to
// fall asleep, with ranges that keep the main thread waiting for a slow worker, and with the number of workers
// changing between them: every call returns and every loop covers its indexes, so no wake-up is lost.
TEST(Jobs, LoopsAfterPausesAndSlowRangesAllEnd) {
    // Workers that are stopped again before they have started.
    for (int change = 0; change < 50; ++change) Jobs::SetWorkerCount(change % 2 == 0 ? 8 : 1);
    constexpr int kCount = 256;
    std::vector<std::atomic<int>> visits(kCount);
    for (int loop = 0; loop < 600; ++loop) {
        // Switches to 8 workers at loops 0, 200 and 400, and to 3 at loops 100, 300 and 500.
        if (loop % 100 == 0) Jobs::SetWorkerCount(loop % 200 == 0 ? 8 : 3);
        if (loop % 7 == 0) Busy(300);
        Jobs::ParallelFor(kCount, 1, [&](int begin, int end) {
            // Slows down threads other than the one with index 0, so that one runs out of ranges
            // first and has to wait.
            if (Jobs::WorkerIndex() != 0 && begin % 5 == 0) Busy(loop % 3 == 0 ? 200 : 5);
            for (int i = begin; i < end; ++i) visits[static_cast<std::size_t>(i)].fetch_add(1);
        });
    }
    for (const std::atomic<int>& count : visits) EXPECT_EQ(count.load(), 600);
    // The number of workers belongs to Jobs and not to a world, so it would otherwise carry over
    // to whatever runs next in the process.
    Jobs::SetWorkerCount(1);
}

} // namespace
} // namespace Engine
