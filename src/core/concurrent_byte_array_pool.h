#pragma once

#include "core/cqueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tarn::Framework {

using ByteArray = std::vector<std::uint8_t>;

/// Byte arrays kept for reuse in size classes, for one thread that gets them and one that gives them back.
/// Classes double up to a step of 2^m bytes (m = 10 unless the largest size needs more than 2047 classes) and then grow
/// by that step; every array that the pool makes returns to the class that made it. Arrays move in and out of the pool
/// by value, so an array is never in two places.
class ConcurrentByteArrayPool {
public:
    /// `maxBuffSize` is the largest count to serve.
    explicit ConcurrentByteArrayPool(int maxBuffSize);
    ~ConcurrentByteArrayPool();

    ConcurrentByteArrayPool(const ConcurrentByteArrayPool&) = delete;
    ConcurrentByteArrayPool& operator=(const ConcurrentByteArrayPool&) = delete;

    /// An array of at least `count` bytes: the oldest one given back to the class of `count`, else a new zero-filled
    /// one of the class size. Throws `Engine::IndexError` for a negative count or one above the last class.
    ByteArray GetByteArray(int count);

    /// Keeps the array for `GetByteArray` of its class. An array whose length is not a class size is let go, so that
    /// no array shorter than its class comes out again; a length above the last class throws `Engine::IndexError`.
    void ReturnByteArray(ByteArray buffer);

    /// The number of classes, 0 to the class of the largest size.
    int ClassCount() const { return static_cast<int>(bytesPool_.size()); }

private:
    using Queue = Core::Collections::CQueue<ByteArray>;

    int GetResultBufferIndex(std::int64_t count) const;
    std::int64_t GetBufferSizeOfTargetIndex(int index) const;
    Queue& QueueOf(int index);

    static constexpr int kMinSize = 4;
    int maxStepSize_ = 10;
    int maxBuffSize_;
    // Either thread may be the first to need a class, so a queue is published by a compare-and-swap.
    std::vector<std::atomic<Queue*>> bytesPool_;
};

} // namespace Tarn::Framework
