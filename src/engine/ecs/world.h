#pragma once

#include "engine/ecs/archetype.h"
#include "engine/ecs/buffer.h"
#include "engine/ecs/query.h"
#include "engine/ecs/shared_table.h"
#include "engine/ecs/system.h"
#include "engine/ecs/temp.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class SystemGroup;

namespace Detail {

struct EntitySlot {
    Archetype* archetype = nullptr; ///< Null while the slot is free.
    int row = 0;
    int version = 1;
};

} // namespace Detail

template <StoredComponent T>
class ComponentLookup;

/// Entities and the systems that work on them. Entities live in archetypes (see `Archetype`); systems in groups: the
/// initialization, simulation and presentation groups, with the engine's command-buffer systems at the two ends of
/// the simulation group and its transform group in the simulation group's middle band. Everything here is for the
/// main thread, outside jobs; structural changes (creating and destroying entities, adding and removing components)
/// are refused while a query walks the world, where a command buffer records them instead.
class World {
public:
    explicit World(std::string name = "World");
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    const std::string& Name() const { return name_; }

    /// The world that the frame loop steps, or null before `CreateDefault`.
    static World* Default();

    /// Makes the default world with every registered system, and steps it from the frame loop: its initialization
    /// and simulation groups at `FramePhase::Simulation`, its presentation group at `FramePhase::Presentation`. It
    /// lasts until `DestroyDefault` or the application's shutdown. Throws `InvalidOperationError` when one exists.
    static World& CreateDefault();
    static void DestroyDefault();

    // Entities.

    Entity CreateEntity();

    template <Component... T>
    Entity CreateEntity(const T&... components) {
        const Entity entity = CreateEntity();
        (AddComponent(entity, components), ...);
        return entity;
    }

    /// True also for what is left of a destroyed entity that still has state components.
    bool Exists(Entity entity) const { return Slot(entity) != nullptr; }

    /// Destroys an entity, or, while it has state components, strips it to them. Does nothing for one that is gone.
    void DestroyEntity(Entity entity);
    void DestroyEntities(std::span<const Entity> entities);

    /// A copy of an entity, without its template mark or state components. Throws `ArgumentError` when it is gone.
    Entity Instantiate(Entity original);

    /// Live entities, remnants included.
    int EntityCount() const { return liveCount_; }

    template <Component T>
    bool HasComponent(Entity entity) const {
        const Detail::EntitySlot* slot = Slot(entity);
        return slot && slot->archetype->Has(ComponentId<T>());
    }

    /// Adds a component, or sets it when the entity has it already. A buffer is added empty.
    template <Component T>
    void AddComponent(Entity entity, const T& value = {}) {
        if constexpr (kComponentKind<T> == ComponentKind::Shared) {
            SetSharedValue(entity, ComponentId<T>(), &value, &Detail::MakeSharedTable<T>);
        } else if constexpr (kComponentKind<T> == ComponentKind::Buffer) {
            Buffer<T>(static_cast<BufferHeader*>(AddComponentRaw(entity, ComponentId<T>()))).Clear();
        } else if constexpr (kComponentKind<T> == ComponentKind::Tag) {
            AddComponentRaw(entity, ComponentId<T>());
        } else {
            *static_cast<T*>(AddComponentRaw(entity, ComponentId<T>())) = value;
        }
    }

    /// Throws `InvalidOperationError` when the entity lacks the component.
    template <StoredComponent T>
    void SetComponent(Entity entity, const T& value) {
        *static_cast<T*>(RequiredComponent(entity, ComponentId<T>())) = value;
    }

    /// Throws `InvalidOperationError` when the entity lacks the component.
    template <StoredComponent T>
    T GetComponent(Entity entity) const {
        return *static_cast<const T*>(RequiredComponent(entity, ComponentId<T>()));
    }

    /// Does nothing when the entity lacks it.
    template <Component T>
    void RemoveComponent(Entity entity) {
        RemoveComponentRaw(entity, ComponentId<T>());
    }

    template <BufferComponent T>
    Buffer<T> AddBuffer(Entity entity) {
        AddComponent<T>(entity);
        return GetBuffer<T>(entity);
    }

    /// Throws `InvalidOperationError` when the entity lacks the buffer.
    template <BufferComponent T>
    Buffer<T> GetBuffer(Entity entity) const {
        return Buffer<T>(static_cast<BufferHeader*>(RequiredComponent(entity, ComponentId<T>())));
    }

    /// Throws `InvalidOperationError` when the entity lacks it.
    template <SharedComponent T>
    const T& GetShared(Entity entity) const {
        return *static_cast<const T*>(SharedAddress(entity, ComponentId<T>()));
    }

    /// The shared values that the world holds: the default value first, then those that some entity carries now, in
    /// the order the world first saw them.
    template <SharedComponent T>
    void GetSharedValues(std::vector<T>& values) const {
        values.clear();
        values.emplace_back();
        const Detail::SharedTableBase* table = FindSharedTable(ComponentId<T>());
        if (!table) return;
        for (const int index : CarriedSharedValues(ComponentId<T>())) {
            const T& value = *static_cast<const T*>(table->Address(index));
            if (!(value == values.front())) values.push_back(value);
        }
    }

    template <Component T>
    ComponentLookup<T> Lookup() const {
        return ComponentLookup<T>(*this);
    }

    /// A query that lives as long as the world.
    Query CreateQuery(const QueryDescription& description);

    // Frame memory, released when the world starts its next frame.

    template <class T>
    TempArray<T> AllocateArray(int length) {
        if (length < 0) throw ArgumentError("An array cannot have {} elements", length);
        return TempArray<T>(
            reinterpret_cast<T*>(temp_.Allocate(sizeof(T) * static_cast<std::size_t>(length), alignof(T))), length);
    }

    template <class Key, class Value, class Hash = std::hash<Key>>
    TempHashMap<Key, Value, Hash> AllocateHashMap(int capacity) {
        int slots = 2;
        while (slots < capacity * 2) slots *= 2;
        return TempHashMap<Key, Value, Hash>(capacity, slots, AllocateArray<Key>(slots).Data(),
                                             AllocateArray<Value>(slots).Data(), AllocateArray<bool>(slots).Data());
    }

    // Systems.

    /// Null when the world has none of that class.
    template <class T>
    T* GetExistingSystem() const {
        return dynamic_cast<T*>(FindSystem(TypeKeyOf<T>()));
    }

    /// Makes the system when there is none, also one that is never created on its own, and places it in no group.
    template <class T>
    T& GetOrCreateSystem() {
        if (T* found = GetExistingSystem<T>()) return *found;
        CreateSystems({&SystemTypeOf<T>()}, false);
        return *GetExistingSystem<T>();
    }

    /// Makes every registered system that is not declared never created, in its group.
    void CreateRegisteredSystems();

    /// Makes these systems, whatever they declare, each in its group.
    template <class... T>
    void CreateSystems() {
        CreateSystems({&SystemTypeOf<T>()...}, true);
    }

    SystemGroup& InitializationGroup() const { return *initialization_; }
    SystemGroup& SimulationGroup() const { return *simulation_; }
    SystemGroup& PresentationGroup() const { return *presentation_; }

    /// One frame of `deltaTime` seconds: frame memory is released, then the initialization and simulation groups run.
    void Update(float deltaTime);
    void UpdatePresentation();

    float DeltaTime() const { return deltaTime_; }

    /// A hash of every live entity: its handle, and the bytes of its components, buffers and trivially copyable
    /// shared values, by component type name. Equal states give equal digests; components with padding bytes must
    /// zero them for that to hold.
    std::uint64_t StateDigest() const;

    // The untyped operations under the typed ones, by component type id. Structural ones throw as described above.

    /// The component's data, zeroed when it was added now, or null for a tag.
    void* AddComponentRaw(Entity entity, int type);
    void RemoveComponentRaw(Entity entity, int type);
    void SetSharedIndex(Entity entity, int type, int value);
    void SetSharedValue(Entity entity, int type, const void* value, Detail::SharedTableMaker make);
    Detail::SharedTableBase& SharedTable(int type, Detail::SharedTableMaker make);
    const Detail::SharedTableBase* FindSharedTable(int type) const;

    /// Null when the entity is gone or lacks a stored component of that type.
    std::byte* ComponentAddress(Entity entity, int type) const {
        const Detail::EntitySlot* slot = Slot(entity);
        return slot ? slot->archetype->Address(type, slot->row) : nullptr;
    }

    const Detail::EntitySlot* Slot(Entity entity) const {
        if (entity.index <= 0 || static_cast<std::size_t>(entity.index) >= slots_.size()) return nullptr;
        const Detail::EntitySlot& slot = slots_[static_cast<std::size_t>(entity.index)];
        return slot.archetype && slot.version == entity.version ? &slot : nullptr;
    }

    std::span<const std::unique_ptr<Archetype>> Archetypes() const { return archetypes_; }

private:
    friend struct Detail::QueryData;
    friend class Detail::IterationScope;
    friend class System;

    void* RequiredComponent(Entity entity, int type) const;
    const void* SharedAddress(Entity entity, int type) const;
    std::vector<int> CarriedSharedValues(int type) const;
    void CheckStructuralChange() const;
    Detail::EntitySlot& LiveSlot(Entity entity);

    Archetype* FindOrMakeArchetype(const std::vector<int>& types, const std::vector<int>& sharedValues);

    /// Where an entity of `from` goes when `type` is added (`value` -2), removed (-1) or set to a shared value.
    Archetype* Transition(Archetype& from, int type, int value);
    template <class Make>
    Archetype* CachedTransition(Archetype& from, int kind, Make make);
    Entity NewEntity(Archetype& archetype);
    void Move(Entity entity, Detail::EntitySlot& slot, Archetype& to);
    void FreeSlot(Entity entity, Detail::EntitySlot& slot);
    void DestroyFully(Entity entity, Detail::EntitySlot& slot);

    System* FindSystem(TypeKey key) const;
    void CreateSystems(std::vector<const SystemType*> types, bool place);

    std::string name_;
    std::vector<std::unique_ptr<Archetype>> archetypes_;
    std::unordered_map<std::string, Archetype*> archetypeIndex_;
    std::string keyScratch_;
    std::vector<Detail::EntitySlot> slots_;
    std::vector<int> freeSlots_;
    int liveCount_ = 0;
    std::vector<std::unique_ptr<Detail::SharedTableBase>> sharedTables_;
    std::vector<std::unique_ptr<Detail::QueryData>> queries_;
    int iterating_ = 0;
    FrameAllocator temp_;

    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<TypeKey, System*> systemIndex_;
    SystemGroup* initialization_ = nullptr;
    SystemGroup* simulation_ = nullptr;
    SystemGroup* presentation_ = nullptr;
    float deltaTime_ = 0;
};

} // namespace Engine

// The lookup that `World::Lookup` makes needs the whole world above.
#include "engine/ecs/lookup.h"
