#pragma once

#include "engine/ecs/archetype.h"
#include "engine/ecs/buffer.h"
#include "engine/ecs/jobs.h"
#include "engine/ecs/temp.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Engine {

class World;

/// Which entities a query takes: those with every `All` type, at least one `Any` type (when there are any), and no
/// `None` type. Template and disabled entities are left out unless asked for.
class QueryDescription {
public:
    template <Component... T>
    QueryDescription& All() {
        (all_.push_back(ComponentId<T>()), ...);
        return *this;
    }
    template <Component... T>
    QueryDescription& Any() {
        (any_.push_back(ComponentId<T>()), ...);
        return *this;
    }
    template <Component... T>
    QueryDescription& None() {
        (none_.push_back(ComponentId<T>()), ...);
        return *this;
    }
    /// The same as `None`, by component type id, for lists that are only known at run time.
    QueryDescription& NoneOf(std::span<const int> types) {
        none_.insert(none_.end(), types.begin(), types.end());
        return *this;
    }

private:
    friend class World;

    std::vector<int> all_;
    std::vector<int> any_;
    std::vector<int> none_;
};

namespace Detail {

/// What a query knows; owned by its world, which keeps it up to date with new archetypes.
struct QueryData {
    struct Part {
        Archetype* archetype;
        int first; ///< The query index of its first entity.
    };

    World* world = nullptr;
    std::vector<int> all;
    std::vector<int> any;
    std::vector<int> none;
    bool includeTemplates = false;
    bool includeDisabled = false;
    std::vector<Archetype*> matches;          ///< In the order the archetypes were made.
    std::size_t checked = 0;                  ///< How many of the world's archetypes were tested.
    std::vector<std::pair<int, int>> filters; ///< Shared type and value index.
    std::vector<Part> parts;                  ///< Scratch of the loops.

    bool Matches(const Archetype& archetype) const;
    bool PassesFilter(const Archetype& archetype) const;
    void Refresh();

    /// Fills `parts` with the filtered archetypes that have entities, and gives the number of entities.
    int CollectParts();
    std::string Describe() const;
};

/// Structural changes are refused while a query walks the world.
class IterationScope {
public:
    explicit IterationScope(World& world);
    IterationScope(const IterationScope&) = delete;
    IterationScope& operator=(const IterationScope&) = delete;
    ~IterationScope();

private:
    World& world_;
};

class SharedTableBase;
using SharedTableMaker = std::unique_ptr<SharedTableBase> (*)();
template <class T>
std::unique_ptr<SharedTableBase> MakeSharedTable();

const void* SharedValueAddress(const World& world, int type, int value);
int InternSharedValue(World& world, int type, const void* value, SharedTableMaker make);
[[noreturn]] void ThrowMissingColumn(const QueryData& query, int type);

} // namespace Detail

/// A run of consecutive entities of one archetype that a query visits, with their query indexes.
class Slice {
public:
    Slice(const World& world, const Detail::QueryData& query, Archetype& archetype, int begin, int count, int first)
        : world_(&world), query_(&query), archetype_(&archetype), begin_(begin), count_(count), first_(first) {}

    int Count() const { return count_; }

    /// The query index of the first entity.
    int FirstIndex() const { return first_; }
    std::span<const Entity> Entities() const { return archetype_->Entities().subspan(begin_, count_); }

    template <Component T>
    bool Has() const {
        return archetype_->Has(ComponentId<T>());
    }

    /// The slice's part of a value or state column; empty when the archetype lacks it.
    template <Component T>
    std::span<T> Column() const {
        T* column = archetype_->ColumnOf<T>();
        return column ? std::span<T>(column + begin_, count_) : std::span<T>();
    }

    /// Throws `InvalidOperationError` when the archetype lacks it.
    template <Component T>
    T* RequiredColumn() const {
        T* column = archetype_->ColumnOf<T>();
        if (!column) Detail::ThrowMissingColumn(*query_, ComponentId<T>());
        return column + begin_;
    }

    template <Component T>
    Buffer<T> BufferAt(int i) const {
        return Buffer<T>(RequiredColumn<BufferHeader>(ComponentId<T>()) + i);
    }

    template <SharedComponent T>
    const T& Shared() const {
        const int type = ComponentId<T>();
        const int value = archetype_->SharedValue(type);
        if (value < 0) Detail::ThrowMissingColumn(*query_, type);
        return *static_cast<const T*>(Detail::SharedValueAddress(*world_, type, value));
    }

private:
    template <class T>
    T* RequiredColumn(int type) const {
        auto* column = reinterpret_cast<T*>(archetype_->Column(type));
        if (!column) Detail::ThrowMissingColumn(*query_, type);
        return column + begin_;
    }

    const World* world_;
    const Detail::QueryData* query_;
    Archetype* archetype_;
    int begin_;
    int count_;
    int first_;
};

namespace Detail {

/// How one parameter of a `ForEach` body is fed: `Entity`, `int` (the query index), `T&` or `const T&` of a value or
/// state component, `const T&` of a shared one, or `Buffer<T>`.
template <class P>
struct EachParam;

template <>
struct EachParam<Entity> {
    static const Entity* Bind(const Slice& slice) { return slice.Entities().data(); }
    static Entity Get(const Entity* entities, int row) { return entities[row]; }
};
template <>
struct EachParam<const Entity&> : EachParam<Entity> {};

template <>
struct EachParam<int> {
    static int Bind(const Slice& slice) { return slice.FirstIndex(); }
    static int Get(int first, int row) { return first + row; }
};

template <StoredComponent T>
struct EachParam<T&> {
    static T* Bind(const Slice& slice) { return slice.RequiredColumn<T>(); }
    static T& Get(T* column, int row) { return column[row]; }
};

template <StoredComponent T>
struct EachParam<const T&> {
    static const T* Bind(const Slice& slice) { return slice.RequiredColumn<T>(); }
    static const T& Get(const T* column, int row) { return column[row]; }
};

template <SharedComponent T>
struct EachParam<const T&> {
    static const T* Bind(const Slice& slice) { return &slice.Shared<T>(); }
    static const T& Get(const T* value, int) { return *value; }
};

template <class T>
struct EachParam<Buffer<T>> {
    static Slice Bind(const Slice& slice) {
        (void)slice.BufferAt<T>(0);
        return slice;
    }
    static Buffer<T> Get(const Slice& slice, int row) { return slice.BufferAt<T>(row); }
};

template <class F>
struct EachSignature : EachSignature<decltype(&F::operator())> {};
template <class C, class R, class... P>
struct EachSignature<R (C::*)(P...) const> {
    using Params = std::tuple<P...>;
    static constexpr bool kConst = true;
};
template <class C, class R, class... P>
struct EachSignature<R (C::*)(P...)> {
    using Params = std::tuple<P...>;
    static constexpr bool kConst = false;
};

template <class Body, class... P, std::size_t... I>
void RunSlice(Body& body, const Slice& slice, std::tuple<P...>*, std::index_sequence<I...>) {
    const auto bound = std::make_tuple(EachParam<P>::Bind(slice)...);
    const int count = slice.Count();
    // A local copy of a body that cannot change itself lets the compiler keep its captures in registers: otherwise a
    // store to a component might, for all it knows, change a captured float.
    if constexpr (EachSignature<Body>::kConst && std::is_trivially_copyable_v<Body>) {
        const Body local = body;
        for (int row = 0; row < count; ++row) local(EachParam<P>::Get(std::get<I>(bound), row)...);
    } else {
        for (int row = 0; row < count; ++row) body(EachParam<P>::Get(std::get<I>(bound), row)...);
    }
}

template <class Body>
void RunSlice(Body& body, const Slice& slice) {
    using Params = typename EachSignature<Body>::Params;
    RunSlice(body, slice, static_cast<Params*>(nullptr), std::make_index_sequence<std::tuple_size_v<Params>>());
}

} // namespace Detail

/// A live set of entities, walked in a stable order: archetypes in the order they were made, and rows within them.
/// An entity's position in that walk is its query index, the sort key of what it records into a command buffer.
/// A handle: copies share one query, filters included. Main thread, but for what the bodies do on the workers.
///
/// The bodies of `ForEach` take their components by parameter, as in
///
///     living.ParallelForEach([dt](Position& position, const Velocity& velocity) { ... });
///
/// and may start with `Entity` and then `int` (the query index). A parallel body may write the components of its own
/// entity, read any others, and record structural changes into a command buffer; it makes none directly.
class Query {
public:
    Query() = default;
    explicit Query(Detail::QueryData* data) : data_(data) {}

    explicit operator bool() const { return data_ != nullptr; }
    World& GetWorld() const { return *Data().world; }

    /// Entities that pass the filter.
    int Count() const;
    bool IsEmpty() const { return Count() == 0; }

    /// Whether no entity matches, leaving the filter aside: the test that decides whether a system runs.
    bool IsEmptyIgnoringFilter() const;

    /// Keeps only the entities whose shared component of type `T` equals `value`, beside the filters on other types.
    template <SharedComponent T>
    void SetFilter(const T& value) {
        SetFilterIndex(ComponentId<T>(), Detail::InternSharedValue(*Walkable().world, ComponentId<T>(), &value,
                                                                   &Detail::MakeSharedTable<T>));
    }
    void ResetFilter() { Data().filters.clear(); }

    /// The entities in query order, in frame memory.
    TempArray<Entity> ToEntityArray() const;

    /// The one entity. Throws `InvalidOperationError` unless there is exactly one.
    Entity GetSingletonEntity() const;

    template <class Body>
    void ForEach(Body body) const {
        ForEachSlice([&body](const Slice& slice) { Detail::RunSlice(body, slice); });
    }

    /// Over ranges of the query on the job workers; see `Jobs::ParallelFor`.
    template <class Body>
    void ParallelForEach(Body body, int minBatch = kMinBatch) const {
        ParallelForEachSlice([&body](const Slice& slice) { Detail::RunSlice(body, slice); }, minBatch);
    }

    /// For bodies that want whole columns: one call per archetype, or per range of one.
    template <class Body>
    void ForEachSlice(Body body) const {
        Detail::QueryData& data = Walkable();
        const Detail::IterationScope scope(*data.world);
        data.Refresh();
        // By position, and without the scratch list, so that a body may walk this same query again.
        int first = 0;
        for (std::size_t i = 0, count = data.matches.size(); i < count; ++i) {
            Archetype& archetype = *data.matches[i];
            if (archetype.Count() == 0 || !data.PassesFilter(archetype)) continue;
            body(Slice(*data.world, data, archetype, 0, archetype.Count(), first));
            first += archetype.Count();
        }
    }

    template <class Body>
    void ParallelForEachSlice(Body body, int minBatch = kMinBatch) const {
        Detail::QueryData& data = Walkable();
        const Detail::IterationScope scope(*data.world);
        const int count = data.CollectParts();
        const std::vector<Detail::QueryData::Part>& parts = data.parts;
        Jobs::ParallelFor(count, minBatch, [&](int begin, int end) {
            // The first part that holds `begin`.
            std::size_t part = static_cast<std::size_t>(
                std::upper_bound(parts.begin(), parts.end(), begin,
                                 [](int index, const Detail::QueryData::Part& p) { return index < p.first; }) -
                parts.begin() - 1);
            for (; part < parts.size() && parts[part].first < end; ++part) {
                const Detail::QueryData::Part& p = parts[part];
                const int from = std::max(begin, p.first);
                const int to = std::min(end, p.first + p.archetype->Count());
                body(Slice(*data.world, data, *p.archetype, from - p.first, to - from, from));
            }
        });
    }

    /// A loop smaller than this runs inline.
    static constexpr int kMinBatch = 64;

private:
    /// Throws `NullReferenceError` for a query that was never made.
    Detail::QueryData& Data() const {
        if (!data_) ThrowNullReference();
        return *data_;
    }

    /// Also throws `InvalidOperationError` inside a job: queries are walked from the main thread.
    Detail::QueryData& Walkable() const;

    void SetFilterIndex(int type, int value);

    Detail::QueryData* data_ = nullptr;
};

} // namespace Engine
