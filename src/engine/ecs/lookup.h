#pragma once

#include "engine/ecs/world.h"

namespace Engine {

/// Reads (and, for the entity a body works on, writes) one component type of any entity, from any thread, while no
/// structural change happens. Good for one frame.
template <StoredComponent T>
class ComponentLookup {
public:
    explicit ComponentLookup(const World& world);

    bool Has(Entity entity) const { return TryGet(entity) != nullptr; }

    /// Null when the entity is gone or lacks the component.
    T* TryGet(Entity entity) const;

    /// Throws `InvalidOperationError` when the entity is gone or lacks it.
    T& operator[](Entity entity) const;

private:
    const World* world_;
};

template <StoredComponent T>
ComponentLookup<T>::ComponentLookup(const World& world) : world_(&world) {
    (void)ComponentId<T>();
}

template <StoredComponent T>
T* ComponentLookup<T>::TryGet(Entity entity) const {
    const Detail::EntitySlot* slot = world_->Slot(entity);
    if (!slot) return nullptr;
    T* column = slot->archetype->ColumnOf<T>();
    return column ? column + slot->row : nullptr;
}

template <StoredComponent T>
T& ComponentLookup<T>::operator[](Entity entity) const {
    T* found = TryGet(entity);
    if (!found) {
        throw InvalidOperationError("Entity {}:{} has no {}", entity.index, entity.version, ComponentInfoOf<T>().name);
    }
    return *found;
}

} // namespace Engine
