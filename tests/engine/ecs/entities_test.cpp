/*
 * Pins down the rules of World and Query that the rest of the engine's entity code builds on: how
 * handles go stale, what adding, setting and removing components does, how the kinds of component
 * behave, and which entities a query visits and in what order. Most tests make a few entities in a
 * fresh World, change them and compare what queries or getters return. The numbers stored in the
 * components identify the entities in the results. The last test covers the per-frame memory that
 * arrays and maps of a world live in.
 */
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Health {
    int value;
};

struct Speed {
    float value;
};

struct Frozen {};

// A buffer component: an entity holds a list of these, reached through AddBuffer and GetBuffer.
struct Hit {
    static constexpr ComponentKind kKind = ComponentKind::Buffer;
    int damage;
};

// A shared component: its value belongs to a whole group of entities, can serve as a query filter,
// and is compared with operator==.
struct Army {
    static constexpr ComponentKind kKind = ComponentKind::Shared;
    int value;
    bool operator==(const Army&) const = default;
};

// Holds a string, so shared values are not limited to types that can be copied byte by byte.
struct Named {
    static constexpr ComponentKind kKind = ComponentKind::Shared;
    std::string name;
    bool operator==(const Named&) const = default;
};

// A state component: it stays behind when its entity is destroyed and is not copied by
// Instantiate.
struct Wave {
    static constexpr ComponentKind kKind = ComponentKind::State;
    int index;
};

// Lists the values in the order of the walk, so the tests that use it check the order as well as
// the choice of entities.
std::vector<int> Healths(const Query& query) {
    std::vector<int> values;
    query.ForEach([&](const Health& health) { values.push_back(health.value); });
    return values;
}

TEST(World, GivesADestroyedEntitysSlotANewVersionSoOldHandlesMissIt) {
    World world;
    const Entity first = world.CreateEntity(Health{1});
    world.DestroyEntity(first);
    const Entity second = world.CreateEntity(Health{2});

    // The slot is reused, so the index alone cannot tell the two entities apart. The version does,
    // which is why a stored handle has to keep both.
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second.version, first.version);
    EXPECT_FALSE(world.Exists(first));
    EXPECT_TRUE(world.Exists(second));
    EXPECT_FALSE(world.Exists(Entity::Null()));
    EXPECT_THROW(world.GetComponent<Health>(first), InvalidOperationError);
    EXPECT_THROW(world.AddComponent(first, Speed{1}), ArgumentError);
    // Destroying through a stale handle does nothing. It must not touch the second entity, which
    // now lives in the same slot.
    world.DestroyEntity(first);
    EXPECT_EQ(world.GetComponent<Health>(second).value, 2);
    EXPECT_EQ(world.EntityCount(), 1);
}

TEST(World, AddsSetsAndRemovesComponentsWhileKeepingTheOthers) {
    World world;
    const Entity entity = world.CreateEntity(Health{5});
    world.AddComponent(entity, Speed{2});
    world.AddComponent<Frozen>(entity);
    world.AddComponent(entity, Health{7}); // present: sets it
    EXPECT_EQ(world.GetComponent<Health>(entity).value, 7);
    EXPECT_EQ(world.GetComponent<Speed>(entity).value, 2);
    EXPECT_TRUE(world.HasComponent<Frozen>(entity));

    world.RemoveComponent<Frozen>(entity);
    // Removing a component that is no longer there is allowed and changes nothing.
    world.RemoveComponent<Frozen>(entity);
    world.RemoveComponent<Health>(entity);
    EXPECT_FALSE(world.HasComponent<Frozen>(entity));
    EXPECT_FALSE(world.HasComponent<Health>(entity));
    EXPECT_EQ(world.GetComponent<Speed>(entity).value, 2);
    // SetComponent demands that the component is present, unlike AddComponent, which adds it or
    // overwrites it.
    EXPECT_THROW(world.SetComponent(entity, Health{1}), InvalidOperationError);
}

TEST(World, KeepsEachEntitysBufferThroughMovesAndCopies) {
    World world;
    const Entity entity = world.CreateEntity();
    Buffer<Hit> hits = world.AddBuffer<Hit>(entity);
    // The handle is used before the entity changes archetype. After the moves below the buffer is
    // fetched again with GetBuffer.
    for (int i = 0; i < 10; ++i) hits.Add({i});
    world.AddComponent(entity, Health{1}); // moves the entity to another archetype
    world.AddComponent<Template>(entity);
    const Entity copy = world.Instantiate(entity);
    // Changes the copy alone. If both entities shared storage, the original would lose its 0 as
    // well.
    world.GetBuffer<Hit>(copy).RemoveAt(0);

    std::vector<int> original;
    for (const Hit& hit : world.GetBuffer<Hit>(entity)) original.push_back(hit.damage);
    EXPECT_THAT(original, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(world.GetBuffer<Hit>(copy).Length(), 9);
    EXPECT_EQ(world.GetBuffer<Hit>(copy)[0].damage, 1);
    // The copy has nine elements left, so 9 is the first index past the end.
    EXPECT_THROW(world.GetBuffer<Hit>(copy)[9], IndexError);
    EXPECT_FALSE(world.HasComponent<Template>(copy));

    world.AddComponent<Hit>(entity); // present: set to empty
    EXPECT_TRUE(world.GetBuffer<Hit>(entity).Empty());
}

TEST(World, HoldsTheDefaultSharedValueAndThoseThatEntitiesCarryNow) {
    World world;
    const Entity a = world.CreateEntity(Army{3});
    const Entity b = world.CreateEntity(Army{12});
    world.CreateEntity(Army{3});
    const Entity c = world.CreateEntity(Army{5});
    // Takes away the last carrier of 5, and the next line moves the last carrier of 12 to 0. Both
    // values must vanish from the list, while 3 keeps two carriers.
    world.DestroyEntity(c);
    world.AddComponent(b, Army{0});

    std::vector<Army> values;
    world.GetSharedValues(values);
    EXPECT_THAT(values, ElementsAre(Army{0}, Army{3}));
    EXPECT_EQ(world.GetShared<Army>(a).value, 3);

    world.AddComponent(a, Named{"north"});
    world.AddComponent(b, Named{"north"});
    // Equal shared values are stored once, so both entities refer to the very same object and not
    // merely to equal ones.
    EXPECT_EQ(&world.GetShared<Named>(a), &world.GetShared<Named>(b));
}

TEST(Query, TakesAllAnyAndNoneAndWalksArchetypesInTheOrderTheyWereMade) {
    World world;
    // Five archetypes arise here. Entity 5 joins the first one, made for entity 1, and is
    // therefore visited before 2, giving 1, 5, 2, 3, 6.
    world.CreateEntity(Health{1});
    world.CreateEntity(Health{2}, Speed{1});
    world.CreateEntity(Health{3}, Frozen{});
    world.CreateEntity(Speed{4});
    world.CreateEntity(Health{5});
    world.CreateEntity(Health{6}, Speed{1}, Frozen{});

    EXPECT_THAT(Healths(world.CreateQuery(QueryDescription().All<Health>())), ElementsAre(1, 5, 2, 3, 6));
    EXPECT_THAT(Healths(world.CreateQuery(QueryDescription().All<Health>().None<Frozen>())), ElementsAre(1, 5, 2));
    EXPECT_THAT(Healths(world.CreateQuery(QueryDescription().All<Health>().Any<Speed, Frozen>())),
                ElementsAre(2, 3, 6));
    EXPECT_EQ(world.CreateQuery(QueryDescription().All<Speed>().None<Health>()).Count(), 1);
}

TEST(Query, HandsTheBodyItsEntityAndItsIndexInTheFilteredQuery) {
    World world;
    std::vector<Entity> made;
    for (int i = 0; i < 6; ++i) made.push_back(world.CreateEntity(Health{i}, Army{i % 2}));
    Query query = world.CreateQuery(QueryDescription().All<Health, Army>());
    query.SetFilter(Army{1});

    std::vector<std::pair<int, int>> seen;
    // The index counts the entities that pass the filter, not their place in the whole query:
    // healths 1, 3 and 5 arrive with indexes 0, 1 and 2.
    query.ForEach([&](Entity entity, int index, const Health& health, const Army& army) {
        EXPECT_EQ(army.value, 1);
        EXPECT_EQ(made[static_cast<std::size_t>(health.value)], entity);
        seen.emplace_back(index, health.value);
    });
    EXPECT_THAT(seen, ElementsAre(std::pair(0, 1), std::pair(1, 3), std::pair(2, 5)));
    const TempArray<Entity> entities = query.ToEntityArray();
    EXPECT_THAT(std::vector<Entity>(entities.begin(), entities.end()), ElementsAre(made[1], made[3], made[5]));

    // A value that no entity carries yet is a valid filter and matches nothing. The entity made
    // below is found without setting the filter again.
    query.SetFilter(Army{7});
    EXPECT_EQ(query.Count(), 0);
    EXPECT_FALSE(query.IsEmptyIgnoringFilter());
    world.CreateEntity(Health{7}, Army{7});
    EXPECT_EQ(query.Count(), 1);
    query.ResetFilter();
    // The six entities from the loop and the one added later.
    EXPECT_EQ(query.Count(), 7);

    // A filter value that no entity carries is not among the world's values.
    std::vector<Army> values;
    query.SetFilter(Army{8});
    world.GetSharedValues(values);
    EXPECT_THAT(values, ElementsAre(Army{0}, Army{1}, Army{7}));
}

TEST(Query, LeavesOutTemplatesAndDisabledEntitiesUnlessItNamesThem) {
    World world;
    const Entity original = world.CreateEntity(Health{1}, Template{});
    world.CreateEntity(Health{2}, Disabled{});
    // The copy loses the Template mark, so the first query can see it while the original stays
    // hidden.
    const Entity copy = world.Instantiate(original);
    world.SetComponent(copy, Health{3});

    EXPECT_THAT(Healths(world.CreateQuery(QueryDescription().All<Health>())), ElementsAre(3));
    EXPECT_THAT(Healths(world.CreateQuery(QueryDescription().All<Health, Template>())), ElementsAre(1));
    EXPECT_THAT(Healths(world.CreateQuery(QueryDescription().All<Health, Disabled>())), ElementsAre(2));
    // Naming the marks under Any lifts the exclusion just as All does. The copy carries neither
    // and drops out.
    EXPECT_THAT(Healths(world.CreateQuery(QueryDescription().All<Health>().Any<Template, Disabled>())),
                ElementsAre(1, 2));
}

TEST(Query, CanBeWalkedAgainFromItsOwnBody) {
    World world;
    for (int i = 1; i <= 3; ++i) world.CreateEntity(Health{i});
    // Puts one entity in a second archetype, so the inner walk crosses archetypes while the outer
    // one is still under way.
    world.CreateEntity(Health{10}, Speed{0});
    Query query = world.CreateQuery(QueryDescription().All<Health>());
    int pairs = 0;
    query.ForEach(
        [&](const Health& a) { query.ForEach([&](const Health& b) { pairs += a.value < b.value ? 1 : 0; }); });
    // Among 1, 2, 3 and 10 the pairs with a smaller first value number 3 + 2 + 1 = 6. An inner
    // walk that disturbed the outer one would give another sum.
    EXPECT_EQ(pairs, 6);
}

TEST(Query, GivesItsOneEntityOrComplains) {
    World world;
    Query query = world.CreateQuery(QueryDescription().All<Frozen>());
    EXPECT_THROW(query.GetSingletonEntity(), InvalidOperationError);
    const Entity only = world.CreateEntity(Frozen{});
    EXPECT_EQ(query.GetSingletonEntity(), only);
    world.CreateEntity(Frozen{});
    EXPECT_THROW(query.GetSingletonEntity(), InvalidOperationError);
}

TEST(Query, RefusesStructuralChangesWhileItWalksAndAMissingColumn) {
    World world;
    const Entity entity = world.CreateEntity(Health{1});
    Query query = world.CreateQuery(QueryDescription().All<Health>());
    // A query may not be used from inside a parallel body, and the error thrown there reaches the
    // caller.
    EXPECT_THROW(query.ParallelForEach([&](const Health&) { (void)query.Count(); }, 1), InvalidOperationError);
    // A default-constructed query belongs to no world.
    EXPECT_THROW(Query().Count(), NullReferenceError);
    // Adding a component would move the entity between archetypes while the walk is reading them,
    // so it is refused, and so is destruction.
    EXPECT_THROW(query.ForEach([&](const Health&) { world.AddComponent<Frozen>(entity); }), InvalidOperationError);
    EXPECT_THROW(query.ForEach([&](const Health&) { world.DestroyEntity(entity); }), InvalidOperationError);
    // The query asks for Health alone, so the entity it finds has no Speed column to hand to the
    // body.
    EXPECT_THROW(query.ForEach([](Speed&) {}), InvalidOperationError);
    // Works again although the walks above ended by exceptions, so the ban on changes is lifted
    // however a walk ends.
    world.AddComponent<Frozen>(entity);
    EXPECT_TRUE(world.HasComponent<Frozen>(entity));
    world.CreateEntity(Health{2});
    world.DestroyEntities(query.ToEntityArray());
    EXPECT_EQ(world.EntityCount(), 0);
}

TEST(World, KeepsWhatIsLeftOfADestroyedEntityUntilItsLastStateComponentGoes) {
    World world;
    const Entity monster = world.CreateEntity(Health{4}, Wave{2}, Army{11});
    world.AddBuffer<Hit>(monster).Add({1});
    Query alive = world.CreateQuery(QueryDescription().All<Health>());
    Query remnants = world.CreateQuery(QueryDescription().All<Wave>().None<Health>());

    // Strips everything but the state component. The handle stays valid, so cleanup code can still
    // find the remnant and read what it needs.
    world.DestroyEntity(monster);
    EXPECT_TRUE(world.Exists(monster));
    EXPECT_EQ(world.GetComponent<Wave>(monster).index, 2);
    EXPECT_FALSE(world.HasComponent<Health>(monster));
    EXPECT_FALSE(world.HasComponent<Army>(monster));
    EXPECT_FALSE(world.HasComponent<Hit>(monster));
    EXPECT_EQ(alive.Count(), 0);
    EXPECT_EQ(remnants.GetSingletonEntity(), monster);
    // A remnant can only lose components: it can be neither extended nor instantiated.
    EXPECT_THROW(world.AddComponent(monster, Health{1}), InvalidOperationError);
    EXPECT_THROW(world.Instantiate(monster), ArgumentError);
    world.DestroyEntity(monster); // already destroyed: nothing changes

    // With the last state component gone the entity itself goes too, and no second DestroyEntity
    // is needed.
    world.RemoveComponent<Wave>(monster);
    EXPECT_FALSE(world.Exists(monster));
    EXPECT_EQ(world.EntityCount(), 0);
}

TEST(World, InstantiatesATemplateWithoutItsMarkOrItsStateComponents) {
    World world;
    const Entity original = world.CreateEntity(Health{9}, Army{4}, Wave{1}, Template{});
    const Entity copy = world.Instantiate(original);
    EXPECT_EQ(world.GetComponent<Health>(copy).value, 9);
    EXPECT_EQ(world.GetShared<Army>(copy).value, 4);
    EXPECT_FALSE(world.HasComponent<Wave>(copy));
    EXPECT_FALSE(world.HasComponent<Template>(copy));
    // A handle to a slot that was not given out in this world is refused.
    EXPECT_THROW(world.Instantiate(Entity{99, 1}), ArgumentError);
}

TEST(World, LooksUpComponentsOfAnyEntity) {
    World world;
    const Entity a = world.CreateEntity(Health{3});
    const Entity b = world.CreateEntity(Speed{1});
    const ComponentLookup<Health> healths = world.Lookup<Health>();
    EXPECT_TRUE(healths.Has(a));
    EXPECT_FALSE(healths.Has(b));
    EXPECT_EQ(healths[a].value, 3);
    // Indexing throws when the component is missing, while TryGet answers with a null pointer,
    // even for the null entity.
    EXPECT_THROW(healths[b], InvalidOperationError);
    EXPECT_EQ(healths.TryGet(Entity::Null()), nullptr);
}

TEST(FrameMemory, GivesZeroedArraysAndMapsThatLastUntilTheNextFrame) {
    World world;
    TempArray<int> numbers = world.AllocateArray<int>(1000);
    EXPECT_EQ(numbers.Length(), 1000);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 0), 1000);
    EXPECT_THROW(numbers[1000], IndexError);

    TempHashMap<int, int> counts = world.AllocateHashMap<int, int>(7);
    // Fills the map to the 7 entries it was allocated for, with the keys 0, 16 and so on up to 96.
    for (int army = 0; army < 7; ++army) counts.Set(army * 16, army);
    // Overwrites the value under an existing key, which takes no new place and is possible even
    // when the map is full.
    counts.Set(16, 5);
    EXPECT_EQ(counts.Count(), 7);
    EXPECT_EQ(counts.At(16), 5);
    // An eighth key does not fit: the map does not grow but throws, and the entries already in it
    // remain readable.
    EXPECT_THROW(counts.Set(200, 0), InvalidOperationError);
    EXPECT_EQ(counts.At(96), 6);
    EXPECT_EQ(counts.Find(5), nullptr);
    EXPECT_THROW(counts.At(5), MissingKeyError);

    // A busy frame's blocks become one, which the next frames reuse.
    for (int i = 0; i < 40; ++i) world.AllocateArray<double>(10000);
    world.Update(0);
    // Memory of one frame may be used until the next Update, so after that this pointer is
    // compared by address and not read through.
    const std::byte* first = world.AllocateArray<std::byte>(1000000).Data();
    world.Update(0);
    // The same address shows that the block was kept and handed out again from its start.
    EXPECT_EQ(world.AllocateArray<std::byte>(1000000).Data(), first);
}

} // namespace
} // namespace Engine
