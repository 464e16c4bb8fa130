#pragma once

#include "engine/base/names.h"
#include "engine/ecs/query.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class World;
class System;

/// The three parts of a group's run: the first band, the middle band (where a member goes unless it says otherwise)
/// and the last band.
enum class Band { First, Middle, Last };

/// Names a class, complete or not: constraints may point at systems that are only declared.
using TypeKey = const void*;

namespace Detail {

template <class T>
inline constexpr char kTypeKey = 0;

} // namespace Detail

template <class T>
constexpr TypeKey TypeKeyOf() {
    return &Detail::kTypeKey<T>;
}

/// Where a system stands, which it states in `static void Declare(SystemDeclaration& system)`:
///
///     system.InGroup<UpdateStateSystemGroup>().After<RotationSystem>();
///
/// A system that declares no group runs in the simulation group. Within a band the world runs the members in an order
/// that keeps every `Before` and `After` between members of that band, and takes the members that these leave free
/// by the length of their full type names, shorter first, then character by character.
class SystemDeclaration {
public:
    template <class Group>
    SystemDeclaration& InGroup() {
        group_ = TypeKeyOf<Group>();
        return *this;
    }
    SystemDeclaration& InBand(Band band) {
        band_ = band;
        return *this;
    }
    template <class Other>
    SystemDeclaration& Before() {
        before_.push_back(TypeKeyOf<Other>());
        return *this;
    }
    template <class Other>
    SystemDeclaration& After() {
        after_.push_back(TypeKeyOf<Other>());
        return *this;
    }

    /// Runs before (after) every member of its band that does not say the same: the engine's command-buffer systems
    /// open and close the simulation group this way.
    SystemDeclaration& FirstInBand() {
        edge_ = Band::First;
        return *this;
    }
    SystemDeclaration& LastInBand() {
        edge_ = Band::Last;
        return *this;
    }

    /// The world does not make it on its own; only `World::GetOrCreateSystem` does.
    SystemDeclaration& NeverCreated() {
        neverCreated_ = true;
        return *this;
    }

    /// Runs every frame, even when its queries are empty.
    SystemDeclaration& AlwaysUpdate() {
        alwaysUpdate_ = true;
        return *this;
    }

    /// A group at the top of the world, which the world itself runs.
    SystemDeclaration& AtRoot() {
        root_ = true;
        return *this;
    }

    TypeKey Group() const { return group_; }
    Band GetBand() const { return band_; }
    Band Edge() const { return edge_; }
    std::span<const TypeKey> BeforeKeys() const { return before_; }
    std::span<const TypeKey> AfterKeys() const { return after_; }
    bool IsNeverCreated() const { return neverCreated_; }
    bool IsAlwaysUpdate() const { return alwaysUpdate_; }
    bool IsRoot() const { return root_; }

private:
    TypeKey group_ = nullptr;
    Band band_ = Band::Middle;
    Band edge_ = Band::Middle; ///< First or Last for `FirstInBand` and `LastInBand`.
    std::vector<TypeKey> before_;
    std::vector<TypeKey> after_;
    bool neverCreated_ = false;
    bool alwaysUpdate_ = false;
    bool root_ = false;
};

/// A system class as the world knows it: its full type name, how to make one, and its declaration.
struct SystemType {
    TypeKey key;
    std::string fullName;
    std::unique_ptr<System> (*create)();
    SystemDeclaration declaration;
};

template <class T>
const SystemType& SystemTypeOf() {
    static const SystemType type = [] {
        SystemType made{TypeKeyOf<T>(), FullTypeName(typeid(T)), [] { return std::unique_ptr<System>(new T()); }, {}};
        if constexpr (requires(SystemDeclaration & declaration) { T::Declare(declaration); }) {
            T::Declare(made.declaration);
        }
        return made;
    }();
    return type;
}

/// Makes system classes known to `World::CreateRegisteredSystems`, which creates them in this order. Registering one
/// again changes nothing. Main thread.
void RegisterSystemType(const SystemType& type);

template <class... T>
void RegisterSystems() {
    (RegisterSystemType(SystemTypeOf<T>()), ...);
}

std::span<const SystemType* const> RegisteredSystemTypes();

/// One step of the world's frame. The world owns it, makes it with its declaration, calls `OnCreate` once every
/// system of the batch exists, and `OnUpdate` each frame in which its group runs, it is enabled, and it always
/// updates, has no query, or one of its queries has an entity (filters aside). Main thread. The parallel loops of an
/// update have ended when their calls return, so no job of one system overlaps another system or the playback of a
/// command buffer.
class System {
public:
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    virtual ~System();

    const std::string& Name() const { return type_->fullName; }
    const SystemType& GetType() const { return *type_; }
    World& GetWorld() const { return *world_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    /// The world's step for this frame, in seconds.
    float DeltaTime() const;

    bool ShouldRun() const;

    /// Runs `OnUpdate` when `ShouldRun`, and logs an exception that leaves it.
    void Update();

protected:
    System() = default;

    virtual void OnCreate() {}
    virtual void OnUpdate() {}
    virtual void OnDestroy() {}

    /// A query whose entities decide whether the system runs.
    Query RegisterQuery(const QueryDescription& description);

private:
    friend class World;

    World* world_ = nullptr;
    const SystemType* type_ = nullptr;
    std::vector<Query> queries_;
    bool enabled_ = true;
};

/// A system that runs others: its members, band by band in the order their declarations give.
class SystemGroup : public System {
public:
    /// In run order.
    std::span<System* const> Members();

    /// Adds a system made by `World::GetOrCreateSystem`; the order is worked out again before the next run.
    void AddSystem(System& system);
    void RemoveSystem(System& system);

    /// Works out the run order now. Throws `InvalidOperationError` naming the systems of a cycle.
    void SortSystems();

protected:
    void OnUpdate() override;

private:
    std::vector<System*> members_;
    bool sorted_ = true;
};

namespace Detail {

/// The run order of a group's members; see `SystemDeclaration`.
std::vector<System*> OrderMembers(const std::string& groupName, std::span<System* const> members);

} // namespace Detail

} // namespace Engine
