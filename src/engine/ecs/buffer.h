#pragma once

#include "engine/base/errors.h"
#include "engine/ecs/component.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace Engine {

/// The column entry of a buffer component: the elements live on the heap, owned by the entity. Clearing keeps the
/// memory, so a buffer that is filled and emptied every frame allocates only while it grows.
struct BufferHeader {
    std::byte* data = nullptr;
    std::int32_t length = 0;
    std::int32_t capacity = 0;
};

namespace Detail {

/// Makes room for at least `capacity` elements, keeping those there are.
void ReserveBuffer(BufferHeader& header, std::int32_t capacity, std::size_t elementSize, std::size_t elementAlign);
void FreeBuffer(BufferHeader& header, std::size_t elementAlign) noexcept;

/// Gives `to` its own copy of the elements of `from`.
void CopyBuffer(const BufferHeader& from, BufferHeader& to, std::size_t elementSize, std::size_t elementAlign);

} // namespace Detail

/// The growable array of one entity's buffer component of element `T`: a view that is good until the next structural
/// change of the world. One thread at a time may change one entity's buffer. Indexing is checked.
template <BufferComponent T>
class Buffer {
public:
    explicit Buffer(BufferHeader* header = nullptr) : header_(header) {}

    explicit operator bool() const { return header_ != nullptr; }
    int Length() const { return header_->length; }
    bool Empty() const { return header_->length == 0; }
    int Capacity() const { return header_->capacity; }

    T& operator[](int index) const {
        if (index < 0 || index >= header_->length) ThrowIndexError(index, static_cast<std::size_t>(header_->length));
        return Data()[index];
    }

    T* begin() const { return Data(); }
    T* end() const { return Data() + header_->length; }
    std::span<T> AsSpan() const { return {Data(), static_cast<std::size_t>(header_->length)}; }

    void Add(const T& element) const {
        if (header_->length == header_->capacity) Reserve(header_->capacity < 4 ? 4 : header_->capacity * 2);
        std::memcpy(static_cast<void*>(Data() + header_->length), &element, sizeof(T));
        ++header_->length;
    }

    /// Keeps the order of the elements after it.
    void RemoveAt(int index) const {
        (void)(*this)[index];
        std::memmove(static_cast<void*>(Data() + index), Data() + index + 1,
                     sizeof(T) * static_cast<std::size_t>(header_->length - index - 1));
        --header_->length;
    }

    void Clear() const { header_->length = 0; }

    /// Shortens the buffer, or lengthens it with zeroed elements.
    void Resize(int length) const {
        if (length < 0) throw ArgumentError("A buffer cannot have {} elements", length);
        Reserve(length);
        if (length > header_->length) {
            std::memset(static_cast<void*>(end()), 0, sizeof(T) * static_cast<std::size_t>(length - header_->length));
        }
        header_->length = length;
    }

    void Reserve(int capacity) const {
        if (capacity > header_->capacity) Detail::ReserveBuffer(*header_, capacity, sizeof(T), alignof(T));
    }

private:
    T* Data() const { return reinterpret_cast<T*>(header_->data); }

    BufferHeader* header_;
};

} // namespace Engine
