/*
 * Checks how a group orders its systems and when a system gets to run. Small systems declare a
 * group, a band and Before or After constraints, a World creates them, and the tests compare the
 * names of a group's members with a list worked out by hand. Some systems also append to the
 * shared list `ran` during World::Update, which shows what ran and in what order. The pipeline
 * tests must register their systems before a world creates the registered ones, while the others
 * hand their types straight to CreateSystems.
 */
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Filled by systems during World::Update and not emptied by them, so a test that compares the
// contents needs it empty beforehand.
std::vector<std::string> ran;

// Keeps the order in which the group holds its members, so comparing the names compares the order.
std::vector<std::string> Names(SystemGroup& group) {
    std::vector<std::string> names;
    for (const System* member : group.Members()) names.push_back(member->Name());
    return names;
}

/// A system that notes each update under its own name.
struct Noting : System {
protected:
    void OnUpdate() override { ran.push_back(Name()); }
};

// A group laid out like a weapon pipeline: constraints chain most members, names break the rest.
class WeaponGroup final : public SystemGroup {};
// Declared ahead because constraints refer to systems defined further down.
class HateSystem;
class WeaponSystem;
class RandomHateSystem final : public Noting {
public:
    static void Declare(SystemDeclaration& system) {
        // Registered but kept out by NeverCreated, so its constraint on HateSystem must neither
        // hold anything up nor leave a gap in the order.
        system.InGroup<WeaponGroup>().InBand(Band::First).Before<HateSystem>().NeverCreated();
    }
};
class HateSystem final : public Noting {
public:
    static void Declare(SystemDeclaration& system) { system.InGroup<WeaponGroup>().InBand(Band::First); }
};
class PlayerSoldierLayoutSystem final : public Noting {
public:
    static void Declare(SystemDeclaration& system) {
        system.InGroup<WeaponGroup>().InBand(Band::First).After<HateSystem>();
    }
};
class ViolentMonsterSystem final : public Noting {
public:
    static void Declare(SystemDeclaration& system) {
        // Stated from the earlier side: WeaponSystem itself names just PlayerSoldierLayoutSystem,
        // so it has to wait for this Before as well.
        system.InGroup<WeaponGroup>().InBand(Band::First).Before<WeaponSystem>();
    }
};
class WeaponSystem final : public Noting {
public:
    static void Declare(SystemDeclaration& system) {
        system.InGroup<WeaponGroup>().InBand(Band::First).After<PlayerSoldierLayoutSystem>();
    }
};
class SkillSystem final : public Noting {
public:
    static void Declare(SystemDeclaration& system) {
        system.InGroup<WeaponGroup>().InBand(Band::First).After<WeaponSystem>();
    }
};
class RangeWeaponSystem final : public Noting {
public:
    static void Declare(SystemDeclaration& system) {
        system.InGroup<WeaponGroup>().InBand(Band::First).After<SkillSystem>();
    }
};
class WeaponSyncSystem final : public Noting {
public:
    static void Declare(SystemDeclaration& system) { system.InGroup<WeaponGroup>().InBand(Band::Last); }
};
class BulletWeaponSystem final : public Noting {
public:
    static void Declare(SystemDeclaration& system) {
        // Without InBand a system goes to the middle band, between First and Last.
        system.InGroup<WeaponGroup>().After<WeaponSystem>().NeverCreated();
    }
};
// Equal lengths go by character; a constraint on a member of another band orders nothing.
class MarchInputSystem final : public Noting {
public:
    // Its full name and Engine.SkillInputSystem both have 23 characters, so M before S decides.
    static void Declare(SystemDeclaration& system) { system.InGroup<WeaponGroup>().After<HateSystem>(); }
};
class SkillInputSystem final : public Noting {
public:
    static void Declare(SystemDeclaration& system) { system.InGroup<WeaponGroup>(); }
};
class SpawnSoldierSystem final : public Noting {
public:
    static void Declare(SystemDeclaration& system) { system.InGroup<WeaponGroup>(); }
};

void RegisterWeaponPipeline() {
    // Listed out of order, so the expected order cannot come from registration. Two tests call
    // this, and the second still expects ten members, so registering the same types again must not
    // add them twice.
    RegisterSystems<WeaponGroup, RandomHateSystem, WeaponSyncSystem, RangeWeaponSystem, SkillSystem, WeaponSystem,
                    BulletWeaponSystem, ViolentMonsterSystem, PlayerSoldierLayoutSystem, HateSystem, SpawnSoldierSystem,
                    SkillInputSystem, MarchInputSystem>();
}

TEST(SystemOrder, FollowsBandsAndConstraintsAndBreaksTiesByTheLengthOfTheFullName) {
    RegisterWeaponPipeline();
    World world;
    world.CreateRegisteredSystems();
    // In the first band HateSystem (17 characters) and ViolentMonsterSystem (27) are free at the
    // start, and the shorter goes first. That frees PlayerSoldierLayoutSystem, which has 32 and so
    // still loses to 27. WeaponSystem needs both of them, and SkillSystem and RangeWeaponSystem
    // follow by their chain. The middle band goes by length, 23, 23 and 25.
    EXPECT_THAT(
        Names(*world.GetExistingSystem<WeaponGroup>()),
        ElementsAre("Engine.HateSystem", "Engine.ViolentMonsterSystem", "Engine.PlayerSoldierLayoutSystem",
                    "Engine.WeaponSystem", "Engine.SkillSystem", "Engine.RangeWeaponSystem", "Engine.MarchInputSystem",
                    "Engine.SkillInputSystem", "Engine.SpawnSoldierSystem", "Engine.WeaponSyncSystem"));
    EXPECT_EQ(world.GetExistingSystem<RandomHateSystem>(), nullptr);
    EXPECT_EQ(world.GetExistingSystem<BulletWeaponSystem>(), nullptr);

    world.Update(0.1F);
    // Twelve systems are registered and two are NeverCreated, which leaves ten notes for one
    // update; the group itself notes nothing.
    EXPECT_EQ(ran.size(), 10U);
    EXPECT_EQ(ran.front(), "Engine.HateSystem");
}

TEST(SystemOrder, PlacesASystemMadeLaterWhenItIsAddedToAGroup) {
    RegisterWeaponPipeline();
    World world;
    world.CreateRegisteredSystems();
    auto& group = *world.GetExistingSystem<WeaponGroup>();
    // Asking by type makes even a NeverCreated system, and a second request returns the same
    // object.
    BulletWeaponSystem& late = world.GetOrCreateSystem<BulletWeaponSystem>();
    EXPECT_EQ(&world.GetOrCreateSystem<BulletWeaponSystem>(), &late);
    // Creation alone does not join the group, although the system declares InGroup; AddSystem does
    // that and sorts the newcomer in.
    EXPECT_EQ(Names(group).size(), 10U);
    // Engine.BulletWeaponSystem and Engine.SpawnSoldierSystem both have 25 characters, so B before
    // S puts the newcomer just ahead.
    group.AddSystem(late);
    // Middle band; its constraint names the first band, so only its name places it.
    EXPECT_THAT(Names(group),
                ElementsAre("Engine.HateSystem", "Engine.ViolentMonsterSystem", "Engine.PlayerSoldierLayoutSystem",
                            "Engine.WeaponSystem", "Engine.SkillSystem", "Engine.RangeWeaponSystem",
                            "Engine.MarchInputSystem", "Engine.SkillInputSystem", "Engine.BulletWeaponSystem",
                            "Engine.SpawnSoldierSystem", "Engine.WeaponSyncSystem"));
}

class Loop final : public SystemGroup {};
class Third;
class First final : public Noting {
public:
    // Closes the ring: First waits for Third, Third for Second and Second for First, so none of
    // them can be placed.
    static void Declare(SystemDeclaration& system) { system.InGroup<Loop>().After<Third>(); }
};
class Second final : public Noting {
public:
    static void Declare(SystemDeclaration& system) { system.InGroup<Loop>().After<First>(); }
};
class Third final : public Noting {
public:
    static void Declare(SystemDeclaration& system) { system.InGroup<Loop>().After<Second>(); }
};
class Free final : public Noting {
public:
    // Waits for the ring without being part of it, so the reported chain must leave it out.
    static void Declare(SystemDeclaration& system) { system.InGroup<Loop>().After<Third>(); }
};

TEST(SystemOrder, NamesTheSystemsOfACycle) {
    World world;
    try {
        world.CreateSystems<Loop, First, Second, Third, Free>();
        FAIL() << "a cycle was ordered";
    } catch (const InvalidOperationError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Engine.Loop"));
        // An arrow points from a system to the one that has to wait for it, and the chain repeats
        // its first name where it closes.
        EXPECT_THAT(error.what(), HasSubstr("cycle: Engine.First -> Engine.Second -> Engine.Third -> Engine.First"));
    }
}

// The engine's simulation group with battle-like groups in it.
class InputGroup final : public SystemGroup {
public:
    static void Declare(SystemDeclaration& system) {
        system.InBand(Band::First).After<BeginSimulationCommandBufferSystem>();
    }
};
class StateGroup final : public SystemGroup {
public:
    static void Declare(SystemDeclaration& system) { system.InBand(Band::First).After<InputGroup>(); }
};
class AVeryLongNameForTheBookkeepingOfTheWavesGroup final : public SystemGroup {
public:
    // Its full name has 52 characters against 39 for Engine.EndSimulationCommandBufferSystem, yet
    // it must come earlier, so length alone cannot be what puts the closing system at the end.
    static void Declare(SystemDeclaration& system) { system.InBand(Band::Last); }
};

TEST(SystemOrder, OpensAndClosesTheSimulationWithTheCommandBufferSystems) {
    World world;
    // StateGroup is passed first although it has to follow InputGroup, so the constraint must
    // decide, not the argument order. None of the three names a group, and all land in the
    // simulation group.
    world.CreateSystems<StateGroup, InputGroup, AVeryLongNameForTheBookkeepingOfTheWavesGroup>();
    EXPECT_THAT(
        Names(world.SimulationGroup()),
        ElementsAre("Engine.BeginSimulationCommandBufferSystem", "Engine.InputGroup", "Engine.StateGroup",
                    "Engine.TransformSystemGroup", "Engine.LateSimulationSystemGroup",
                    "Engine.AVeryLongNameForTheBookkeepingOfTheWavesGroup", "Engine.EndSimulationCommandBufferSystem"));
    EXPECT_THAT(Names(world.InitializationGroup()), ElementsAre("Engine.ConversionSystem"));
}

struct Marker {};

struct Other {
    static constexpr ComponentKind kKind = ComponentKind::Shared;
    int value;
    bool operator==(const Other&) const = default;
};

class Watcher final : public System {
public:
    // Public so that the test can put a filter on the very query that decides whether the system
    // runs.
    Query watched;

protected:
    void OnCreate() override { watched = RegisterQuery(QueryDescription().All<Marker>()); }
    void OnUpdate() override { ran.push_back("watcher"); }
};

class Eager final : public System {
public:
    // Lifts the wait for an entity: the query below matches nothing in the first update, and the
    // system runs all the same.
    static void Declare(SystemDeclaration& system) { system.AlwaysUpdate(); }

protected:
    void OnCreate() override { RegisterQuery(QueryDescription().All<Marker>()); }
    void OnUpdate() override { ran.push_back("eager"); }
};

class Failing final : public System {
protected:
    // Registers no query, so it runs even in an empty world; the exception has to end up in the
    // log instead of leaving World::Update.
    void OnUpdate() override { throw InvalidOperationError("broken on purpose"); }
};

class Unmakeable final : public System {
protected:
    void OnCreate() override { throw MissingKeyError("no such content"); }
    void OnUpdate() override { ran.push_back("unmakeable"); }
};

TEST(System, RunsWhenEnabledAndOneOfItsQueriesHasAnEntityFiltersAside) {
    ran.clear();
    // In place before the systems are created, since the failure of Unmakeable is logged during
    // CreateSystems.
    Testing::LogCapture log;
    World world;
    world.CreateSystems<Watcher, Eager, Failing, Unmakeable>();
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("Engine.Unmakeable could not be created, and stays off")));
    auto& watcher = *world.GetExistingSystem<Watcher>();

    world.Update(0);
    EXPECT_THAT(ran, ElementsAre("eager"));
    EXPECT_THAT(log.Errors().back(), "Engine.Failing: broken on purpose");

    ran.clear();
    world.CreateEntity(Marker{});
    world.CreateEntity(Marker{}, Other{1});
    // Neither entity passes this filter: one has no Other, and the other holds 1, not 2. Watcher
    // still runs, because the check goes by component types and ignores the filter.
    watcher.watched.SetFilter(Other{2});
    world.Update(0);
    EXPECT_THAT(ran, ElementsAre("eager", "watcher"));

    ran.clear();
    watcher.SetEnabled(false);
    world.Update(0);
    EXPECT_THAT(ran, ElementsAre("eager"));

    ran.clear();
    // Switching off a group stops its members too, even Eager with its AlwaysUpdate.
    world.SimulationGroup().SetEnabled(false);
    world.Update(0);
    EXPECT_THAT(ran, ElementsAre());
}

} // namespace
} // namespace Engine
