/*
 * Checks that changes recorded in a CommandBuffer reach the world at playback, in an order that
 * does not depend on the worker threads. The earlier tests record commands directly or from
 * parallel loops, call Playback themselves and then read the world. The last one runs two systems
 * whose buffer comes from EndSimulationCommandBufferSystem and is played back within
 * World::Update. The Note buffer serves as a log of order, and the Dead tag as a change whose
 * moment can be counted.
 */
#include "engine/ecs/default_systems.h"
#include "engine/ecs/world.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <numeric>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

struct Health {
    int value;
};

struct Speed {
    float value;
};

struct Dead {};

struct Note {
    static constexpr ComponentKind kKind = ComponentKind::Buffer;
    int value;
};

struct Army {
    static constexpr ComponentKind kKind = ComponentKind::Shared;
    int value;
    bool operator==(const Army&) const = default;
};

// Copies the values out in buffer order, so a test can compare the order of the appends as well as
// their content.
std::vector<int> Notes(const World& world, Entity entity) {
    std::vector<int> values;
    for (const Note& note : world.GetBuffer<Note>(entity)) values.push_back(note.value);
    return values;
}

class CommandBufferOrder : public testing::TestWithParam<int> {};

TEST_P(CommandBufferOrder, PlaysBackBySortKeyThenByLoopThenInRecordingOrder) {
    Jobs::SetWorkerCount(GetParam());
    World world;
    const Entity log = world.CreateEntity();
    world.AddBuffer<Note>(log);
    // These entities share one archetype and are walked in creation order, so the index a loop
    // body gets equals health.value. The expected list below relies on that.
    for (int i = 0; i < 1000; ++i) world.CreateEntity(Health{i});
    Query query = world.CreateQuery(QueryDescription().All<Health>());
    CommandBuffer buffer;
    const CommandBuffer::ParallelWriter writer = buffer.AsParallelWriter();

    buffer.AppendToBuffer(log, Note{-1}); // sort key 0, before the loops
    // Each call records two commands under one sort key, so the pair must stay together and in
    // this order: index 12 yields 120 and then 121.
    query.ParallelForEach(
        [writer, log](int index, const Health& health) {
            writer.AppendToBuffer(index, log, Note{health.value * 10});
            writer.AppendToBuffer(index, log, Note{health.value * 10 + 1});
        },
        8);
    // Reuses the indexes of the first loop as sort keys. For index 100 the log must read 1000,
    // 1001, 1002, because the key groups the three and the later loop comes last.
    query.ParallelForEach([writer, log](int index, const Health& health) {
        if (health.value % 100 == 0) writer.AppendToBuffer(index, log, Note{health.value * 10 + 2});
    });
    buffer.Playback(world);

    std::vector<int> expected{-1};
    for (int i = 0; i < 1000; ++i) {
        expected.push_back(i * 10);
        expected.push_back(i * 10 + 1);
        if (i % 100 == 0) expected.push_back(i * 10 + 2);
    }
    EXPECT_THAT(Notes(world, log), ElementsAreArray(expected));
    EXPECT_TRUE(buffer.Empty());
}

INSTANTIATE_TEST_SUITE_P(Workers, CommandBufferOrder, testing::Values(1, 8));

TEST(CommandBuffer, SkipsWhatAimsAtAGoneEntityAndSetsAComponentThatIsPresent) {
    Testing::LogCapture log;
    World world;
    const Entity doomed = world.CreateEntity(Health{1});
    const Entity kept = world.CreateEntity(Health{1});
    const Entity gone = world.CreateEntity();
    world.DestroyEntity(gone);
    CommandBuffer buffer;
    const CommandBuffer::ParallelWriter writer = buffer.AsParallelWriter();
    // The destruction has the lower sort key, so both additions to doomed come too late. They are
    // dropped without an error, as is the one for gone, which was destroyed before recording
    // began.
    writer.DestroyEntity(0, doomed);
    writer.AddComponent(1, doomed, Health{5});
    writer.AddComponent<Dead>(1, doomed);
    writer.AddComponent(0, gone, Health{5});
    writer.AddComponent(2, kept, Health{7});
    writer.AddComponent(3, kept, Army{2});
    // kept has neither a Speed nor a Note buffer, so this command and the append below are each
    // skipped with a logged error. Playback goes on after them, which the Dead tag under key 5
    // shows.
    writer.SetComponent(3, kept, Speed{1});
    writer.AppendToBuffer(4, kept, Note{1});
    writer.AddComponent<Dead>(5, kept);
    buffer.Playback(world);

    EXPECT_FALSE(world.Exists(doomed));
    EXPECT_FALSE(world.Exists(gone));
    EXPECT_EQ(world.GetComponent<Health>(kept).value, 7);
    EXPECT_EQ(world.GetShared<Army>(kept).value, 2);
    EXPECT_TRUE(world.HasComponent<Dead>(kept));
    EXPECT_FALSE(world.HasComponent<Speed>(kept));
    EXPECT_THAT(log.Errors(),
                ElementsAre(HasSubstr("has no Engine.Speed to set"), HasSubstr("has no Engine.Note to append to")));
}

TEST(CommandBuffer, GivesLaterCommandsTheEntitiesItCreates) {
    World world;
    const Entity original = world.CreateEntity(Health{3}, Army{1}, Template{});
    CommandBuffer buffer;
    // The entity comes into being at playback; until then the returned handle lets later commands
    // of this buffer refer to it.
    const Entity copy = buffer.Instantiate(original);
    buffer.SetComponent(copy, Health{4});
    buffer.AddComponent(copy, Army{6});
    const Entity made = buffer.CreateEntity();
    buffer.AddComponent(made, Health{8});
    buffer.AddComponent<Note>(made);
    buffer.AppendToBuffer(made, Note{2});
    buffer.Playback(world);

    std::vector<std::pair<int, int>> healths;
    // The original carries Template, so the query passes over it and finds just the two new
    // entities. The one without an Army is reported with 0.
    world.CreateQuery(QueryDescription().All<Health>()).ForEach([&](Entity entity, const Health& health) {
        healths.emplace_back(health.value, world.HasComponent<Army>(entity) ? world.GetShared<Army>(entity).value : 0);
        if (health.value == 8) {
            EXPECT_THAT(Notes(world, entity), ElementsAre(2));
        }
    });
    EXPECT_THAT(healths, testing::UnorderedElementsAre(std::pair(4, 6), std::pair(8, 0)));
}

/// Kills, in a parallel loop, what has no health left, and heals the rest.
class Judge final : public System {
public:
    std::vector<int> seenAlive;

protected:
    void OnCreate() override {
        living_ = RegisterQuery(QueryDescription().All<Health>().None<Dead>());
        end_ = GetWorld().GetExistingSystem<EndSimulationCommandBufferSystem>();
    }

    void OnUpdate() override {
        const CommandBuffer::ParallelWriter commands = end_->CreateCommandBuffer().AsParallelWriter();
        living_.ParallelForEach([commands](Entity entity, int index, Health& health) {
            if (health.value <= 0) {
                commands.AddComponent<Dead>(index, entity);
            } else {
                // Changing a value in place is allowed during the walk, while adding Dead would
                // move the entity to another archetype and so has to be recorded.
                --health.value;
            }
        });
        // Still counts the entities that were condemned a moment ago, since their tags arrive at
        // the end of the simulation.
        seenAlive.push_back(living_.Count());
    }

private:
    Query living_;
    EndSimulationCommandBufferSystem* end_ = nullptr;
};

/// Runs after the judge, in the same frame: it still sees the frame's living.
class Undertaker final : public System {
public:
    // Without this order the count could be taken before the judge had recorded anything, and
    // would say nothing about when the tags arrive.
    static void Declare(SystemDeclaration& system) { system.After<Judge>(); }

    std::vector<int> seenAlive;

protected:
    void OnCreate() override { living_ = RegisterQuery(QueryDescription().All<Health>().None<Dead>()); }
    void OnUpdate() override { seenAlive.push_back(living_.Count()); }

private:
    Query living_;
};

TEST(CommandBuffer, MakesTheChangesOfAFrameAtTheEndOfItsSimulation) {
    Jobs::SetWorkerCount(4);
    World world;
    world.CreateSystems<Judge, Undertaker>();
    // Gives 100 entities each of health 0, 1 and 2. Those with 2 fall to 1, then to 0, and are
    // tagged in the third frame, hence the counts 300, 200, 100.
    for (int i = 0; i < 300; ++i) world.CreateEntity(Health{i % 3});

    for (int frame = 0; frame < 4; ++frame) world.Update(0.1F);

    // In the fourth frame no entity is alive, so neither system runs.
    EXPECT_THAT(world.GetExistingSystem<Judge>()->seenAlive, ElementsAre(300, 200, 100));
    EXPECT_THAT(world.GetExistingSystem<Undertaker>()->seenAlive, ElementsAre(300, 200, 100));
    EXPECT_EQ(world.CreateQuery(QueryDescription().All<Dead>()).Count(), 300);
}

} // namespace
} // namespace Engine
