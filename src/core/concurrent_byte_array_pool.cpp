/*
 * Lends byte arrays in fixed size classes, with one queue per class that is made on first use. A
 * request is rounded up to the largest length of its class. The index and size calculations have
 * to agree, because `ReturnByteArray` recognises a pooled length by comparing them.
 */
#include "core/concurrent_byte_array_pool.h"

#include <bit>

namespace Tarn::Framework {
namespace {

constexpr int kMostClasses = 2048;
constexpr int kQueueCapacity = 8;

} // namespace

// `maxStepSize_` rises until the largest index is below `kMostClasses`, and must settle before the
// table is sized, since the indexes depend on it.
ConcurrentByteArrayPool::ConcurrentByteArrayPool(int maxBuffSize) : maxBuffSize_(maxBuffSize) {
    if (maxBuffSize < 0) throw Engine::ArgumentError("maxBuffSize must not be negative, but is {}.", maxBuffSize);
    while (GetResultBufferIndex(maxBuffSize) >= kMostClasses) ++maxStepSize_;
    bytesPool_ = std::vector<std::atomic<Queue*>>(static_cast<std::size_t>(GetResultBufferIndex(maxBuffSize) + 1));
}

ConcurrentByteArrayPool::~ConcurrentByteArrayPool() {
    for (std::atomic<Queue*>& slot : bytesPool_) delete slot.load();
}

// Classes double in width up to `1 << maxStepSize_`, then grow by equal steps. With `kMinSize` 4
// and `maxStepSize_` 6, say, 40 has bit width 6 and gives 2, while 130 gives 6 - 4 + 2 = 4.
int ConcurrentByteArrayPool::GetResultBufferIndex(std::int64_t count) const {
    if (count < 0) throw Engine::IndexError("A byte array cannot hold {} bytes.", count);
    if (count < (std::int64_t{1} << kMinSize)) return 0;
    if (count < (std::int64_t{1} << maxStepSize_)) {
        return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(count))) - kMinSize;
    }
    return maxStepSize_ - kMinSize + static_cast<int>(count >> maxStepSize_);
}

std::int64_t ConcurrentByteArrayPool::GetBufferSizeOfTargetIndex(int index) const {
    const int doubling = maxStepSize_ - kMinSize;
    if (index <= doubling) return (std::int64_t{1} << (index + kMinSize)) - 1;
    // With the same numbers, index 4 holds (4 - 2 + 1) * 64 - 1 = 191 bytes.
    return std::int64_t{index - doubling + 1} * (std::int64_t{1} << maxStepSize_) - 1;
}

ConcurrentByteArrayPool::Queue& ConcurrentByteArrayPool::QueueOf(int index) {
    std::atomic<Queue*>& slot = bytesPool_[static_cast<std::size_t>(index)];
    Queue* queue = slot.load(std::memory_order_acquire);
    if (queue) return *queue;
    auto made = std::make_unique<Queue>(kQueueCapacity);
    // When two threads race to fill the slot, the loser finds the winner's queue in `queue`, and
    // its own is freed by `made`.
    if (slot.compare_exchange_strong(queue, made.get(), std::memory_order_acq_rel)) return *made.release();
    return *queue;
}

ByteArray ConcurrentByteArrayPool::GetByteArray(int count) {
    const int index = GetResultBufferIndex(count);
    if (index >= ClassCount()) {
        throw Engine::IndexError("A count of {} is beyond the largest byte array of {}.", count,
                                 GetBufferSizeOfTargetIndex(ClassCount() - 1));
    }
    Queue& queue = QueueOf(index);
    if (queue.Count() > 0) return queue.Dequeue();
    return ByteArray(static_cast<std::size_t>(GetBufferSizeOfTargetIndex(index)));
}

void ConcurrentByteArrayPool::ReturnByteArray(ByteArray buffer) {
    const auto length = static_cast<std::int64_t>(buffer.size());
    const int index = GetResultBufferIndex(length);
    if (index >= ClassCount()) {
        throw Engine::IndexError("An array of {} bytes is beyond the largest byte array of {}.", length,
                                 GetBufferSizeOfTargetIndex(ClassCount() - 1));
    }
    // Only exact class sizes are kept, so a queued array is long enough for any count of its
    // class.
    if (length != GetBufferSizeOfTargetIndex(index)) return;
    QueueOf(index).Enqueue(std::move(buffer));
}

} // namespace Tarn::Framework
