#pragma once

#include "engine/base/errors.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace Tarn::Core::Collections {

/// A growable ring queue for one producing and one consuming thread.
/// The producer stores without a lock and publishes the item by raising the count; only growth, which replaces the
/// storage, shuts the consumer out.
template <class T>
class CQueue {
public:
    /// Throws `Engine::ArgumentError` for a negative capacity.
    explicit CQueue(int capacity) {
        if (capacity < 0) throw Engine::ArgumentError("capacity must not be negative, but is {}.", capacity);
        array_ = std::make_unique<T[]>(static_cast<std::size_t>(capacity));
        length_ = capacity;
    }

    CQueue(const CQueue&) = delete;
    CQueue& operator=(const CQueue&) = delete;

    /// Any thread; exact on the consuming side, a lower bound on the producing one.
    int Count() const { return size_.load(std::memory_order_acquire); }

    /// The producing thread.
    void Enqueue(T item) {
        if (size_.load(std::memory_order_acquire) == length_) SetCapacity(std::max(2 * length_, length_ + 4));
        array_[static_cast<std::size_t>(tail_)] = std::move(item);
        tail_ = (tail_ + 1) % length_;
        size_.fetch_add(1, std::memory_order_acq_rel);
    }

    /// The consuming thread. Throws `Engine::InvalidOperationError` "EmptyQueue" when nothing is queued.
    T Dequeue() {
        if (size_.load(std::memory_order_acquire) == 0) throw Engine::InvalidOperationError("EmptyQueue");
        const std::shared_lock lock(bufferLock_);
        T item = std::exchange(array_[static_cast<std::size_t>(head_)], T{});
        head_ = (head_ + 1) % length_;
        size_.fetch_sub(1, std::memory_order_acq_rel);
        return item;
    }

private:
    void SetCapacity(int capacity) {
        auto storage = std::make_unique<T[]>(static_cast<std::size_t>(capacity));
        const std::unique_lock lock(bufferLock_);
        const int size = size_.load(std::memory_order_acquire);
        for (int i = 0; i < size; ++i) {
            storage[static_cast<std::size_t>(i)] = std::move(array_[static_cast<std::size_t>((head_ + i) % length_)]);
        }
        array_ = std::move(storage);
        length_ = capacity;
        head_ = 0;
        tail_ = size == capacity ? 0 : size;
    }

    // What each side writes sits on a cache line of its own, so that the two threads do not slow each other down.
    static constexpr std::size_t kLine = 64;

    std::unique_ptr<T[]> array_;
    int length_ = 0;
    alignas(kLine) int tail_ = 0; ///< The producer's.
    alignas(kLine) std::atomic<int> size_ = 0;
    alignas(kLine) int head_ = 0; ///< The consumer's, but for growth under the write lock.
    std::shared_mutex bufferLock_;
};

} // namespace Tarn::Core::Collections
