/*
 * Keeps entities as rows of archetypes and finds them through `slots_`, where a handle's index
 * picks the slot and its version must match. A change to an entity's components first passes
 * `CheckStructuralChange`, then picks a target archetype through the edges cached on the source
 * one, and `Move` carries the row over. Taking a row out can put another entity in its place, so
 * that entity's slot must be corrected at once. Values of shared components live in one table per
 * type, and archetypes hold only their indices. `StateDigest` walks the slots to hash the live
 * entities.
 */
#include "engine/ecs/world.h"

#include "engine/ecs/jobs.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Engine {
namespace {

// These two travel in the same `value` argument as shared value indices, which count from zero, so
// they must stay negative.
constexpr int kAdd = -2;
constexpr int kRemove = -1;

// The edges of whole-entity transitions, under a type number that no component has.
constexpr int kCopy = -3;  ///< To the archetype of a copy.
constexpr int kStrip = -4; ///< To the archetype of what is left after destruction.

} // namespace

Entity World::CreateEntity() {
    CheckStructuralChange();
    // Both lists are empty, so bare entities all land in one archetype, whose key is the separator
    // alone.
    return NewEntity(*FindOrMakeArchetype({}, {}));
}

// Reuses the slot freed last, or grows the table. Growing can reallocate `slots_`, so a slot
// reference or pointer held across this call may dangle. In a new world the first call adds slots
// 0 and 1 and returns index 1 with version 1.
Entity World::NewEntity(Archetype& archetype) {
    int index = 0;
    if (freeSlots_.empty()) {
        // Slot 0 is never used, so that the zero handle is null.
        if (slots_.empty()) slots_.emplace_back();
        index = static_cast<int>(slots_.size());
        slots_.emplace_back();
    } else {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Detail::EntitySlot& slot = slots_[static_cast<std::size_t>(index)];
    const Entity entity{index, slot.version};
    slot.archetype = &archetype;
    slot.row = archetype.AddRow(entity);
    ++liveCount_;
    return entity;
}

void World::DestroyEntity(Entity entity) {
    CheckStructuralChange();
    const Detail::EntitySlot* found = Slot(entity);
    if (!found) return;
    Detail::EntitySlot& slot = slots_[static_cast<std::size_t>(entity.index)];
    Archetype& archetype = *slot.archetype;
    // A remnant was already destroyed once; it stays until its last state component is removed.
    if (archetype.IsRemnant()) return;
    if (!archetype.HasStateComponents()) {
        DestroyFully(entity, slot);
        return;
    }
    // The target depends only on the source archetype, so the type list is built once and later
    // calls follow the edge. With a state type 5, a value type 7 and a remnant mark numbered 3,
    // the list is {5, 3} before the sort and {3, 5} after it. State types are not shared ones, so
    // no shared values go along.
    Archetype* remnant = CachedTransition(archetype, kStrip, [&] {
        std::vector<int> types;
        for (const int type : archetype.Types()) {
            if (GetComponentInfo(type).kind == ComponentKind::State) types.push_back(type);
        }
        types.push_back(ComponentId<Detail::Remnant>());
        std::sort(types.begin(), types.end());
        return FindOrMakeArchetype(types, {});
    });
    Move(entity, slot, *remnant);
}

void World::DestroyEntities(std::span<const Entity> entities) {
    // A handle that occurs twice does no harm: the second call finds either a stale version or a
    // remnant, and returns.
    for (const Entity entity : entities) DestroyEntity(entity);
}

// Removes the row and frees the slot. The entity that `RemoveRow` reports has taken over the
// vacated row, so its slot gets that row number; this must come before `FreeSlot`, which sets
// `slot.row` to 0.
void World::DestroyFully(Entity entity, Detail::EntitySlot& slot) {
    const Entity moved = slot.archetype->RemoveRow(slot.row);
    if (!moved.IsNull()) slots_[static_cast<std::size_t>(moved.index)].row = slot.row;
    FreeSlot(entity, slot);
}

// Retires every copy of the handle by raising the slot's version: after index 5, version 1 is
// destroyed, the slot is handed out again as version 2, and `Slot` refuses the old handle. Row and
// column data must be gone already, since the archetype pointer is dropped here.
void World::FreeSlot(Entity entity, Detail::EntitySlot& slot) {
    slot.archetype = nullptr;
    slot.row = 0;
    // Versions start at 1, so that no live handle is the null entity.
    slot.version = slot.version == std::numeric_limits<std::int32_t>::max() ? 1 : slot.version + 1;
    freeSlots_.push_back(entity.index);
    --liveCount_;
}

Entity World::Instantiate(Entity original) {
    CheckStructuralChange();
    const Detail::EntitySlot* source = Slot(original);
    if (!source)
        throw ArgumentError("Entity {}:{} cannot be copied: it does not exist", original.index, original.version);
    Archetype& from = *source->archetype;
    if (from.IsRemnant()) throw ArgumentError("Entity {}:{} was destroyed", original.index, original.version);
    std::vector<int> types;
    std::vector<int> values;
    // Skipping entries keeps the source's ascending type order, and each shared value is pushed
    // along with its type, so the two lists stay in step.
    const auto copyTypes = [&] {
        for (const int type : from.Types()) {
            const ComponentInfo& info = GetComponentInfo(type);
            if (type == ComponentId<Template>() || info.kind == ComponentKind::State) continue;
            types.push_back(type);
            if (info.kind == ComponentKind::Shared) values.push_back(from.SharedValue(type));
        }
        return FindOrMakeArchetype(types, values);
    };
    // When the edge exists, `copyTypes` does not run and both vectors stay empty, so nothing below
    // may read them.
    Archetype& to = *CachedTransition(from, kCopy, copyTypes);
    // Read the row now: `NewEntity` may reallocate `slots_` and leave `source` dangling. `from`
    // stays valid, because archetypes are held by pointer.
    const int fromRow = source->row;
    const Entity copy = NewEntity(to);
    const int row = slots_[static_cast<std::size_t>(copy.index)].row;
    to.TakeCommonColumns(from, fromRow, row);
    // Works on the row that `TakeCommonColumns` has just filled, so the order of the two calls
    // matters.
    to.CopyBuffers(row);
    return copy;
}

// Adds the type if it is absent and returns its address in the entity's current row. A later
// structural change can move that row, so callers should write through the pointer at once and not
// keep it.
void* World::AddComponentRaw(Entity entity, int type) {
    CheckStructuralChange();
    Detail::EntitySlot& slot = LiveSlot(entity);
    if (slot.archetype->IsRemnant() && GetComponentInfo(type).kind != ComponentKind::State) {
        throw InvalidOperationError("Entity {}:{} was destroyed; only state components can be added to it",
                                    entity.index, entity.version);
    }
    // An entity that has the type already is not moved, and its data stays as it was; the typed
    // `AddComponent` then overwrites it.
    if (!slot.archetype->Has(type)) Move(entity, slot, *Transition(*slot.archetype, type, kAdd));
    return slot.archetype->Address(type, slot.row);
}

void World::RemoveComponentRaw(Entity entity, int type) {
    CheckStructuralChange();
    if (!Slot(entity)) return;
    Detail::EntitySlot& slot = slots_[static_cast<std::size_t>(entity.index)];
    if (!slot.archetype->Has(type)) return;
    // `Move` updates `slot`, so the test below sees the archetype that the entity has arrived in.
    Move(entity, slot, *Transition(*slot.archetype, type, kRemove));
    // What is left of a destroyed entity goes with its last state component.
    if (slot.archetype->IsRemnant() && !slot.archetype->HasStateComponents()) DestroyFully(entity, slot);
}

// Changing a shared value moves the entity to another archetype, because the indices are part of
// an archetype's identity. An absent type reads as a negative index, so a first assignment takes
// the same path as a change.
void World::SetSharedIndex(Entity entity, int type, int value) {
    CheckStructuralChange();
    Detail::EntitySlot& slot = LiveSlot(entity);
    if (slot.archetype->SharedValue(type) == value) return;
    if (slot.archetype->IsRemnant()) {
        throw InvalidOperationError("Entity {}:{} was destroyed; only state components can be added to it",
                                    entity.index, entity.version);
    }
    Move(entity, slot, *Transition(*slot.archetype, type, value));
}

void World::SetSharedValue(Entity entity, int type, const void* value, Detail::SharedTableMaker make) {
    CheckStructuralChange();
    // Called only for its exception: together with the check above, it refuses a change during
    // iteration or for a missing entity before `Intern` touches the table.
    LiveSlot(entity);
    SetSharedIndex(entity, type, SharedTable(type, make).Intern(value));
}

// The table list is indexed by type id and may have null gaps. Tables are held by pointer, so a
// returned reference survives a later resize of the list.
Detail::SharedTableBase& World::SharedTable(int type, Detail::SharedTableMaker make) {
    const std::size_t index = static_cast<std::size_t>(type);
    if (sharedTables_.size() <= index) sharedTables_.resize(index + 1);
    if (!sharedTables_[index]) sharedTables_[index] = make();
    return *sharedTables_[index];
}

const Detail::SharedTableBase* World::FindSharedTable(int type) const {
    const std::size_t index = static_cast<std::size_t>(type);
    return index < sharedTables_.size() ? sharedTables_[index].get() : nullptr;
}

void* World::RequiredComponent(Entity entity, int type) const {
    std::byte* address = ComponentAddress(entity, type);
    // The failure path tells a missing entity from a missing component, so that the message names
    // the real cause. A tag has no data and also ends here.
    if (!address) {
        if (!Exists(entity)) throw InvalidOperationError("Entity {}:{} does not exist", entity.index, entity.version);
        throw InvalidOperationError("Entity {}:{} has no {}", entity.index, entity.version,
                                    GetComponentInfo(type).name);
    }
    return address;
}

const void* World::SharedAddress(Entity entity, int type) const {
    const Detail::EntitySlot* slot = Slot(entity);
    const int value = slot ? slot->archetype->SharedValue(type) : -1;
    if (value < 0) {
        throw InvalidOperationError("Entity {}:{} has no {}", entity.index, entity.version,
                                    GetComponentInfo(type).name);
    }
    return FindSharedTable(type)->Address(value);
}

std::vector<int> World::CarriedSharedValues(int type) const {
    std::vector<int> values;
    for (const std::unique_ptr<Archetype>& archetype : archetypes_) {
        const int value = archetype->SharedValue(type);
        // An archetype can be left without rows, and its value then counts as not carried.
        if (value >= 0 && archetype->Count() > 0) values.push_back(value);
    }
    // Archetypes that differ in other types can carry the same value: 4, 1, 4 becomes 1, 4.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

void World::CheckStructuralChange() const {
    // `iterating_` is a count, so changes stay refused until it is back to zero.
    if (iterating_ > 0 || Jobs::InsideJob()) {
        throw InvalidOperationError(
            "The entities of a world cannot change while a query walks them: record the change "
            "into a command buffer");
    }
}

Detail::EntitySlot& World::LiveSlot(Entity entity) {
    if (!Slot(entity)) throw ArgumentError("Entity {}:{} does not exist", entity.index, entity.version);
    return slots_[static_cast<std::size_t>(entity.index)];
}

// Finds an archetype by the raw bytes of both lists, so `types` must be sorted and `sharedValues`
// must follow the order of the shared types; another order would make a second archetype for the
// same set. The new archetype's number is its position in `archetypes_`. Slots, edges and the
// index keep plain pointers to it, which stay valid as the vector grows because only the owning
// pointers move.
Archetype* World::FindOrMakeArchetype(const std::vector<int>& types, const std::vector<int>& sharedValues) {
    keyScratch_.assign(reinterpret_cast<const char*>(types.data()), types.size() * sizeof(int));
    keyScratch_.push_back('|');
    keyScratch_.append(reinterpret_cast<const char*>(sharedValues.data()), sharedValues.size() * sizeof(int));
    const auto found = archetypeIndex_.find(keyScratch_);
    if (found != archetypeIndex_.end()) return found->second;
    auto archetype = std::make_unique<Archetype>(static_cast<int>(archetypes_.size()), types, sharedValues);
    Archetype* made = archetype.get();
    archetypes_.push_back(std::move(archetype));
    archetypeIndex_.emplace(keyScratch_, made);
    return made;
}

// Looks for a cached edge with this type and value, and otherwise edits copies of the source's
// lists. Removing an absent type, or adding a present one that is not shared, leaves the lists
// unchanged and leads back to `from`.
Archetype* World::Transition(Archetype& from, int type, int value) {
    for (const Archetype::Edge& edge : from.Edges()) {
        if (edge.type == type && edge.value == value) return edge.target;
    }
    std::vector<int> types(from.Types().begin(), from.Types().end());
    std::vector<int> values(from.SharedValues().begin(), from.SharedValues().end());
    const bool shared = GetComponentInfo(type).kind == ComponentKind::Shared;
    const auto position = std::lower_bound(types.begin(), types.end(), type);
    const bool present = position != types.end() && *position == type;
    // Shared values follow the order of their types.
    const auto sharedPosition = [&] {
        // Counts the shared types below `type`. With shared types {2, 9} and values {4, 1}, adding
        // type 6 with value 3 finds one before it and gives {4, 3, 1}.
        std::size_t before = 0;
        for (const int other : from.SharedTypes()) before += other < type ? 1 : 0;
        return values.begin() + static_cast<std::ptrdiff_t>(before);
    };
    if (value == kRemove) {
        if (present) {
            if (shared) values.erase(sharedPosition());
            types.erase(position);
        }
    } else if (!present) {
        if (shared) values.insert(sharedPosition(), value);
        types.insert(position, type);
    } else if (shared) {
        *sharedPosition() = value;
    }
    Archetype* target = FindOrMakeArchetype(types, values);
    from.Edges().push_back({type, value, target});
    return target;
}

// Caches a transition that depends on the source archetype alone. `kind` fills both fields of the
// edge, and being negative it cannot match an edge of a real component in `Transition`.
template <class Make>
Archetype* World::CachedTransition(Archetype& from, int kind, Make make) {
    for (const Archetype::Edge& edge : from.Edges()) {
        if (edge.type == kind && edge.value == kind) return edge.target;
    }
    Archetype* target = make();
    from.Edges().push_back({kind, kind, target});
    return target;
}

// Carries an entity to another archetype. The new row must exist before the common columns are
// taken over, and columns unknown to `to` are freed while the old row is still in place; only then
// is the old row dropped.
void World::Move(Entity entity, Detail::EntitySlot& slot, Archetype& to) {
    Archetype& from = *slot.archetype;
    if (&from == &to) return;
    const int row = to.AddRow(entity);
    to.TakeCommonColumns(from, slot.row, row);
    from.FreeColumnsMissingIn(to, slot.row);
    const Entity moved = from.DropMovedRow(slot.row);
    // `slot.row` still holds the old row here, which the reported entity now occupies; it is
    // overwritten only afterwards.
    if (!moved.IsNull()) slots_[static_cast<std::size_t>(moved.index)].row = slot.row;
    slot.archetype = &to;
    slot.row = row;
}

// Passing a result back as `hash` continues the digest, so hashing two pieces in turn equals
// hashing them joined. Zero bytes leave `hash` unchanged, and `data` is then not read.
std::uint64_t Detail::DigestBytes(const void* data, std::size_t size, std::uint64_t hash) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Entities are visited in slot order, so their rows in the archetypes do not matter, but the same
// components under other handles give another digest.
std::uint64_t World::StateDigest() const {
    std::unordered_map<const Archetype*, std::vector<int>> orders;
    std::uint64_t hash = Detail::DigestBytes(&liveCount_, sizeof(liveCount_));
    for (std::size_t index = 1; index < slots_.size(); ++index) {
        const Detail::EntitySlot& slot = slots_[index];
        if (!slot.archetype) continue;
        const Archetype& archetype = *slot.archetype;
        std::vector<int>& order = orders[&archetype];
        if (order.empty() && !archetype.Types().empty()) {
            order.assign(archetype.Types().begin(), archetype.Types().end());
            // Sorting by name keeps the numeric type ids out of the digest; the order is worked
            // out once per archetype.
            std::sort(order.begin(), order.end(),
                      [](int a, int b) { return GetComponentInfo(a).name < GetComponentInfo(b).name; });
        }
        const Entity entity{static_cast<int>(index), slot.version};
        hash = Detail::DigestBytes(&entity, sizeof(entity), hash);
        for (const int type : order) {
            const ComponentInfo& info = GetComponentInfo(type);
            hash = Detail::DigestBytes(info.name.data(), info.name.size(), hash);
            const std::byte* data = archetype.Address(type, slot.row);
            switch (info.kind) {
            case ComponentKind::Value:
            case ComponentKind::State:
                hash = Detail::DigestBytes(data, info.size, hash);
                break;
            case ComponentKind::Buffer: {
                const auto& header = *reinterpret_cast<const BufferHeader*>(data);
                // The length goes in first, to mark where the elements end. The header is not
                // hashed whole, because its data pointer is an address and not state.
                hash = Detail::DigestBytes(&header.length, sizeof(header.length), hash);
                hash =
                    Detail::DigestBytes(header.data, static_cast<std::size_t>(header.length) * info.elementSize, hash);
                break;
            }
            case ComponentKind::Shared: {
                // Hashes the digest of the value, not its index, since the index depends on the
                // order in which values were first seen.
                const std::uint64_t value = FindSharedTable(type)->Digest(archetype.SharedValue(type));
                hash = Detail::DigestBytes(&value, sizeof(value), hash);
                break;
            }
            // A tag has no data; its name, hashed above, records its presence.
            case ComponentKind::Tag:
                break;
            }
        }
    }
    return hash;
}

} // namespace Engine
