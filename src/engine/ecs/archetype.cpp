/*
 * Stores the rows of one archetype as raw byte columns that grow, fill and shrink together. A row
 * enters zeroed through `AddRow` and leaves through `RemoveRow` or `DropMovedRow`, where the last
 * row takes its place. When an entity changes archetype, the old one must free the buffers the new
 * one lacks, and the new one must take the common columns, before the old one drops its row.
 * Components are copied as bytes, so exactly one row may own a buffer's heap memory.
 */
#include "engine/ecs/archetype.h"

#include "engine/ecs/buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Engine {

Archetype::Archetype(int order, std::vector<int> types, std::vector<int> sharedValues)
    : order_(order), types_(std::move(types)), sharedValues_(std::move(sharedValues)) {
    const int templateId = ComponentId<Template>();
    const int disabledId = ComponentId<Disabled>();
    const int remnantId = ComponentId<Detail::Remnant>();
    for (const int type : types_) {
        const ComponentInfo& info = GetComponentInfo(type);
        isTemplate_ |= type == templateId;
        isDisabled_ |= type == disabledId;
        isRemnant_ |= type == remnantId;
        hasState_ |= info.kind == ComponentKind::State;
        // Walking the sorted types keeps `sharedTypes_` in step with `sharedValues_`, which
        // `SharedValue` pairs by index.
        if (info.kind == ComponentKind::Shared) sharedTypes_.push_back(type);
        // Types without data get no column. If type 5 is the only stored one, `columnOf_` has six
        // entries: -1 five times, then 0.
        if (info.size == 0) continue;
        if (columnOf_.size() <= static_cast<std::size_t>(type))
            columnOf_.resize(static_cast<std::size_t>(type) + 1, -1);
        columnOf_[static_cast<std::size_t>(type)] = static_cast<std::int16_t>(columns_.size());
        // A nonzero `elementAlign` is what marks a buffer column for the methods below.
        columns_.push_back(
            {type, info.size, info.align, info.kind == ComponentKind::Buffer ? info.elementAlign : 0, nullptr});
    }
}

// Taking rows from the end frees their buffers without copying anything into holes. This has to
// come before the columns go, since they hold the buffer headers.
Archetype::~Archetype() {
    while (!entities_.empty()) RemoveRow(Count() - 1);
    for (ColumnData& column : columns_) {
        if (column.data) ::operator delete(column.data, std::align_val_t(column.align));
    }
}

bool Archetype::Has(int type) const {
    return std::binary_search(types_.begin(), types_.end(), type);
}

int Archetype::SharedValue(int type) const {
    for (std::size_t i = 0; i < sharedTypes_.size(); ++i) {
        if (sharedTypes_[i] == type) return sharedValues_[i];
    }
    return -1;
}

int Archetype::AddRow(Entity entity) {
    if (entities_.size() == capacity_) Grow();
    const int row = Count();
    entities_.push_back(entity);
    for (ColumnData& column : columns_) {
        // The memory may hold bytes of a removed row. Zeroes also make a valid empty buffer
        // header: no data, length 0, capacity 0.
        std::memset(column.data + static_cast<std::size_t>(row) * column.size, 0, column.size);
    }
    return row;
}

Entity Archetype::RemoveRow(int row) {
    for (ColumnData& column : columns_) {
        if (column.elementAlign == 0) continue;
        auto* header = reinterpret_cast<BufferHeader*>(column.data + static_cast<std::size_t>(row) * column.size);
        Detail::FreeBuffer(*header, column.elementAlign);
    }
    return FillHole(row);
}

Entity Archetype::DropMovedRow(int row) {
    return FillHole(row);
}

Entity Archetype::FillHole(int row) {
    const int last = Count() - 1;
    Entity moved{};
    // With rows A, B, C, removing row 0 puts C there and returns C, whose row number is now 0;
    // removing row 2 copies nothing and returns null.
    if (row != last) {
        for (ColumnData& column : columns_) {
            std::memcpy(column.data + static_cast<std::size_t>(row) * column.size,
                        column.data + static_cast<std::size_t>(last) * column.size, column.size);
        }
        moved = entities_[static_cast<std::size_t>(last)];
        entities_[static_cast<std::size_t>(row)] = moved;
    }
    entities_.pop_back();
    return moved;
}

// Afterwards both rows hold the same buffer pointers. Either the source row goes through
// `DropMovedRow`, or the new row gets `CopyBuffers`; otherwise the memory would be freed twice.
// Columns that `from` lacks stay as `AddRow` zeroed them.
void Archetype::TakeCommonColumns(const Archetype& from, int fromRow, int toRow) {
    for (ColumnData& column : columns_) {
        const std::byte* source = from.Column(column.type);
        if (!source) continue;
        std::memcpy(column.data + static_cast<std::size_t>(toRow) * column.size,
                    source + static_cast<std::size_t>(fromRow) * column.size, column.size);
    }
}

// `DropMovedRow` frees nothing, so a buffer that does not travel along would leak without this.
void Archetype::FreeColumnsMissingIn(const Archetype& to, int row) {
    for (ColumnData& column : columns_) {
        if (column.elementAlign == 0 || to.Column(column.type)) continue;
        auto* header = reinterpret_cast<BufferHeader*>(column.data + static_cast<std::size_t>(row) * column.size);
        Detail::FreeBuffer(*header, column.elementAlign);
    }
}

void Archetype::CopyBuffers(int row) {
    for (ColumnData& column : columns_) {
        if (column.elementAlign == 0) continue;
        auto* header = reinterpret_cast<BufferHeader*>(column.data + static_cast<std::size_t>(row) * column.size);
        // Copied by value because `CopyBuffer` resets the target header before reading the source.
        // The old memory is not freed: it still belongs to the row copied from.
        const BufferHeader original = *header;
        Detail::CopyBuffer(original, *header, GetComponentInfo(column.type).elementSize, column.elementAlign);
    }
}

// Capacity goes 0, 16, 32, 64. Each column gets new memory, so pointers from `Column` and
// `Address` are stale afterwards.
void Archetype::Grow() {
    const std::size_t capacity = capacity_ < 16 ? 16 : capacity_ * 2;
    for (ColumnData& column : columns_) {
        auto* data = static_cast<std::byte*>(::operator new(capacity* column.size, std::align_val_t(column.align)));
        if (column.data) {
            std::memcpy(data, column.data, entities_.size() * column.size);
            ::operator delete(column.data, std::align_val_t(column.align));
        }
        column.data = data;
    }
    entities_.reserve(capacity);
    capacity_ = capacity;
}

} // namespace Engine
