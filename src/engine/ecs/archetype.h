#pragma once

#include "engine/ecs/component.h"
#include "engine/ecs/entity.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

/// One combination of component types and shared values, with the entities that have exactly that combination. Each
/// stored component has one contiguous column, and row i of every column belongs to `Entities()[i]`. Owned by the
/// world's entity store; it never moves or goes away while the world lives.
class Archetype {
public:
    /// `types` is sorted; `sharedValues` holds the value index of each shared type among them, in the same order.
    Archetype(int order, std::vector<int> types, std::vector<int> sharedValues);
    Archetype(const Archetype&) = delete;
    Archetype& operator=(const Archetype&) = delete;
    ~Archetype();

    /// Its place among the world's archetypes, in the order they were made. Queries walk them in this order.
    int Order() const { return order_; }
    std::span<const int> Types() const { return types_; }
    std::span<const int> SharedTypes() const { return sharedTypes_; }
    std::span<const int> SharedValues() const { return sharedValues_; }
    bool Has(int type) const;

    /// The value index of a shared type, or -1 when the archetype has none of that type.
    int SharedValue(int type) const;

    int Count() const { return static_cast<int>(entities_.size()); }
    std::span<const Entity> Entities() const { return entities_; }

    /// The column of a stored type, or null for a type that is absent or has no data.
    std::byte* Column(int type) const {
        const std::size_t slot = static_cast<std::size_t>(type);
        return slot < columnOf_.size() && columnOf_[slot] >= 0
                   ? columns_[static_cast<std::size_t>(columnOf_[slot])].data
                   : nullptr;
    }

    /// The data of one row of a stored type, or null.
    std::byte* Address(int type, int row) const {
        const std::size_t slot = static_cast<std::size_t>(type);
        if (slot >= columnOf_.size() || columnOf_[slot] < 0) return nullptr;
        const ColumnData& column = columns_[static_cast<std::size_t>(columnOf_[slot])];
        return column.data + static_cast<std::size_t>(row) * column.size;
    }

    template <class T>
    T* ColumnOf() const {
        return reinterpret_cast<T*>(Column(ComponentId<T>()));
    }

    bool IsTemplate() const { return isTemplate_; }
    bool IsDisabled() const { return isDisabled_; }
    bool IsRemnant() const { return isRemnant_; }
    bool HasStateComponents() const { return hasState_; }

    /// Appends a row for `entity` with zeroed components and gives its number.
    int AddRow(Entity entity);

    /// Frees what the row owns and fills the hole with the last row. Gives the entity that moved into it, or null.
    Entity RemoveRow(int row);

    /// Like `RemoveRow`, for a row whose components were moved elsewhere: their memory is not freed.
    Entity DropMovedRow(int row);

    /// Moves the components both archetypes have from a row of `from` to a row of this one, as bytes.
    void TakeCommonColumns(const Archetype& from, int fromRow, int toRow);

    /// Frees the buffers of a row that `to` has no column for, before the row moves there.
    void FreeColumnsMissingIn(const Archetype& to, int row);

    /// Gives the buffers of a row that was copied from `from` copies of their own.
    void CopyBuffers(int row);

    /// Where the transitions by one type lead, so that most structural changes need no search.
    struct Edge {
        int type;
        int value; ///< The shared value for a shared type; -1 for removal.
        Archetype* target;
    };
    std::vector<Edge>& Edges() { return edges_; }

private:
    struct ColumnData {
        int type;
        std::size_t size;
        std::size_t align;
        std::size_t elementAlign; ///< Buffers only; 0 for other kinds.
        std::byte* data = nullptr;
    };

    void Grow();
    Entity FillHole(int row);

    int order_;
    std::vector<int> types_;
    std::vector<int> sharedTypes_;
    std::vector<int> sharedValues_;
    std::vector<ColumnData> columns_;
    std::vector<std::int16_t> columnOf_; ///< By type id: the column, or -1.
    std::vector<Entity> entities_;
    std::size_t capacity_ = 0;
    std::vector<Edge> edges_;
    bool isTemplate_ = false;
    bool isDisabled_ = false;
    bool isRemnant_ = false;
    bool hasState_ = false;
};

namespace Detail {

/// The hidden tag of an entity that was destroyed while it had state components.
struct Remnant {};

} // namespace Detail

} // namespace Engine
