#pragma once

#include "core/byte_buffer_reader.h"
#include "engine/base/errors.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <span>

namespace Tarn::Core {

/// Thrown by `LoopByteBuffer::ReadInt` when fewer than four bytes are buffered.
class BufferOutOfRangeException : public Engine::Error {
public:
    BufferOutOfRangeException() = default;
};

/// A growable ring of bytes for one writing and one reading thread.
/// One byte always stays free, so equal positions mean empty. Writes copy into the free part without a lock and move
/// the write position only afterwards; reads and growth are kept apart by a reader-writer lock, since growth is the one
/// step that moves buffered bytes. Integers are 32-bit, most significant byte first.
class LoopByteBuffer : public IByteBufferReader {
public:
    /// A capacity below 5 gives a ring of 4 bytes, which holds 3.
    explicit LoopByteBuffer(int capacity);

    LoopByteBuffer(const LoopByteBuffer&) = delete;
    LoopByteBuffer& operator=(const LoopByteBuffer&) = delete;

    // The reading side.
    void ReadBytes(std::span<std::uint8_t> destination, int byteCount) override;
    std::int32_t ReadInt() override;
    int Count() override;

    /// Only while no other thread uses the ring: both positions go back to 0; the storage keeps its length.
    void Reset() override;

    /// Moves the read position on by `byteCount` (0 or more), unchecked against the content.
    void SeekRead(int byteCount);

    /// Copies the next `byteCount` bytes into `destination` from `destinationIndex`. A destination too short throws
    /// `Engine::IndexError` and consumes nothing.
    void ReadBytes(std::span<std::uint8_t> destination, int destinationIndex, int byteCount);

    // The writing side.
    void WriteInt(std::int32_t data);

    /// Appends `count` bytes of `source` from `sourceIndex`, growing first when they do not fit.
    void WriteBytes(std::span<const std::uint8_t> source, int sourceIndex, int count);

    /// Moves the write position on by `byteCount` (0 or more), unchecked.
    void SeekWrite(int byteCount);

    /// The number of bytes that can be written without growing.
    int AviliableSize();

    /// The length of the storage, one more than the most it holds without growing.
    int Capacity();

private:
    /// Grows to the larger of length + `min` + 1 and twice the length, with the content at the front.
    void EnsureCapacity(int min);

    int Advance(int position, int byteCount) const;
    int CountOf(int readPos, int writePos) const;

    // Each side publishes its position after its copy, and acquires the other's before it relies on it. What each
    // side writes sits on a cache line of its own, so that the two threads do not slow each other down.
    static constexpr std::size_t kLine = 64;

    std::unique_ptr<std::uint8_t[]> buffer_;
    int length_;
    alignas(kLine) std::atomic<int> writePos_ = 0;
    std::array<std::uint8_t, 4> writeTempBuffer_{};
    alignas(kLine) std::atomic<int> readPos_ = 0;
    std::shared_mutex bufferLock_;
};

} // namespace Tarn::Core
