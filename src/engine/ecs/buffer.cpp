/*
 * Manages the heap memory behind buffer headers, knowing only the size and alignment of the
 * elements and copying them as bytes. Memory must be freed with the alignment it was allocated
 * with.
 */
#include "engine/ecs/buffer.h"

#include <algorithm>
#include <new>

namespace Engine {

void Detail::ReserveBuffer(BufferHeader& header, std::int32_t capacity, std::size_t elementSize,
                           std::size_t elementAlign) {
    if (capacity <= header.capacity) return;
    auto* data = static_cast<std::byte*>(
        ::operator new(static_cast<std::size_t>(capacity) * elementSize, std::align_val_t(elementAlign)));
    if (header.length > 0) std::memcpy(data, header.data, static_cast<std::size_t>(header.length) * elementSize);
    FreeBuffer(header, elementAlign);
    header.data = data;
    header.capacity = capacity;
}

// Leaves `length` alone: `ReserveBuffer` calls this after copying the elements and needs the count
// to survive.
void Detail::FreeBuffer(BufferHeader& header, std::size_t elementAlign) noexcept {
    if (header.data) ::operator delete(header.data, std::align_val_t(elementAlign));
    header.data = nullptr;
    header.capacity = 0;
}

void Detail::CopyBuffer(const BufferHeader& from, BufferHeader& to, std::size_t elementSize, std::size_t elementAlign) {
    // Resets without freeing, so memory `to` still points to must belong to another header, and
    // `from` must not be `to` itself. An empty `from` allocates nothing.
    to = {};
    ReserveBuffer(to, from.length, elementSize, elementAlign);
    if (from.length > 0) std::memcpy(to.data, from.data, static_cast<std::size_t>(from.length) * elementSize);
    to.length = from.length;
}

} // namespace Engine
