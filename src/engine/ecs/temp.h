#pragma once

#include "engine/base/errors.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace Engine {

/// Memory for one frame of a world: arrays and maps that a system fills and its jobs read. Everything it gave out is
/// released together when the world starts its next frame, so nothing may keep it longer. Allocation is for the main
/// thread only; what it gave out may be used on any thread. After the first frames it reuses one block and allocates
/// nothing.
class FrameAllocator {
public:
    FrameAllocator() = default;
    FrameAllocator(const FrameAllocator&) = delete;
    FrameAllocator& operator=(const FrameAllocator&) = delete;

    /// Zeroed bytes. Throws `InvalidOperationError` inside a job.
    std::byte* Allocate(std::size_t size, std::size_t align);

    /// Releases everything, and merges the blocks of a busy frame into one for the next.
    void Reset();

private:
    struct Block {
        std::unique_ptr<std::byte[]> data;
        std::size_t size;
    };

    std::vector<Block> blocks_;
    std::size_t used_ = 0; ///< In the last block.
    std::size_t total_ = 0;
};

/// An array of trivially copyable elements that lasts one frame (see `FrameAllocator`). Copies share the elements.
/// Indexing is checked.
template <class T>
    requires(std::is_trivially_copyable_v<T>)
class TempArray {
public:
    TempArray() = default;
    TempArray(T* data, int length) : data_(data), length_(length) {}

    int Length() const { return length_; }
    bool Empty() const { return length_ == 0; }
    T* Data() const { return data_; }
    T* begin() const { return data_; }
    T* end() const { return data_ + length_; }
    operator std::span<T>() const { return {data_, static_cast<std::size_t>(length_)}; }
    operator std::span<const T>() const { return {data_, static_cast<std::size_t>(length_)}; }
    std::span<T> AsSpan() const { return *this; }

    T& operator[](int index) const {
        if (index < 0 || index >= length_) ThrowIndexError(index, static_cast<std::size_t>(length_));
        return data_[index];
    }

private:
    T* data_ = nullptr;
    int length_ = 0;
};

/// A hash map of a fixed capacity that lasts one frame (see `FrameAllocator`). Keys and values are trivially copyable;
/// its slots depend only on the keys, so the same insertions give the same map. One thread may add while none reads.
template <class Key, class Value, class Hash = std::hash<Key>>
    requires(std::is_trivially_copyable_v<Key>&& std::is_trivially_copyable_v<Value>)
class TempHashMap {
public:
    TempHashMap() = default;

    /// `slots` is a power of two above the capacity; the three arrays have that many elements.
    TempHashMap(int capacity, int slots, Key* keys, Value* values, bool* used)
        : capacity_(capacity), mask_(slots - 1), keys_(keys), values_(values), used_(used) {}

    int Count() const { return count_; }

    /// Adds the key or replaces its value. Throws `InvalidOperationError` when a new key finds the map full.
    void Set(const Key& key, const Value& value) {
        const int slot = SlotOf(key);
        if (used_[slot]) {
            values_[slot] = value;
        } else {
            Insert(slot, key, value);
        }
    }

    /// Null when the key is absent.
    Value* Find(const Key& key) const {
        if (mask_ < 0) return nullptr;
        const int slot = SlotOf(key);
        return used_[slot] ? &values_[slot] : nullptr;
    }

    /// Throws `MissingKeyError` for an absent key.
    Value& At(const Key& key) const {
        Value* value = Find(key);
        if (!value) throw MissingKeyError("The key is not in the map");
        return *value;
    }

private:
    /// The key's slot, or the free slot where it would go.
    int SlotOf(const Key& key) const {
        std::size_t hash = Hash()(key);
        hash ^= hash >> 16;
        int slot = static_cast<int>(hash * 0x9E3779B1U) & mask_;
        while (used_[slot] && !(keys_[slot] == key)) slot = (slot + 1) & mask_;
        return slot;
    }

    void Insert(int slot, const Key& key, const Value& value) {
        if (count_ == capacity_) throw InvalidOperationError("The map is full at {} entries", capacity_);
        used_[slot] = true;
        keys_[slot] = key;
        values_[slot] = value;
        ++count_;
    }

    int capacity_ = 0;
    int count_ = 0;
    int mask_ = -1;
    Key* keys_ = nullptr;
    Value* values_ = nullptr;
    bool* used_ = nullptr;
};

} // namespace Engine
