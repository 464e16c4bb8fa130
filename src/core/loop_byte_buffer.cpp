/*
 * Passes bytes from one writing thread to one reading thread through circular storage. A write
 * copies into the free part and then publishes the write position with release order; the reader
 * acquires that position, copies the bytes out and publishes its own position, which frees the
 * space. When the free part is too small, the writer moves the content into longer storage under
 * the exclusive lock. The reading side holds the shared lock whenever it uses the storage or its
 * length, so neither can change under it.
 */
#include "core/loop_byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Tarn::Core {
namespace {

constexpr int kSmallestLength = 4;

int LengthFor(int capacity) {
    // Capacities up to 4 give 4 bytes and 5 gives 5, so the ring has room for at least three bytes
    // beside the free one.
    return capacity < 5 ? kSmallestLength : capacity;
}

/// Throws unless `count` bytes from `index` lie inside a span of `size`.
void CheckRange(std::size_t size, int index, int count) {
    if (index < 0 || count < 0 || static_cast<std::size_t>(index) + static_cast<std::size_t>(count) > size) {
        throw Engine::IndexError("{} bytes from index {} do not fit an array of {}.", count, index, size);
    }
}

} // namespace

LoopByteBuffer::LoopByteBuffer(int capacity)
    : buffer_(std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(LengthFor(capacity)))),
      length_(LengthFor(capacity)) {}

int LoopByteBuffer::Advance(int position, int byteCount) const {
    // Added in 64 bits so that a large count cannot overflow before the remainder is taken. In a
    // ring of 8, position 6 moved on by 4 becomes 2.
    return static_cast<int>((static_cast<std::int64_t>(position) + byteCount) % length_);
}

int LoopByteBuffer::CountOf(int readPos, int writePos) const {
    // A write position behind the read position means the content wraps: in a ring of 8, read 6
    // and write 2 give 2 + 8 - 6 = 4 bytes.
    return writePos >= readPos ? writePos - readPos : writePos + length_ - readPos;
}

int LoopByteBuffer::Count() {
    const std::shared_lock lock(bufferLock_);
    return CountOf(readPos_.load(std::memory_order_acquire), writePos_.load(std::memory_order_acquire));
}

int LoopByteBuffer::AviliableSize() {
    const std::shared_lock lock(bufferLock_);
    return length_ - 1 - CountOf(readPos_.load(std::memory_order_acquire), writePos_.load(std::memory_order_acquire));
}

int LoopByteBuffer::Capacity() {
    const std::shared_lock lock(bufferLock_);
    return length_;
}

void LoopByteBuffer::Reset() {
    readPos_.store(0, std::memory_order_release);
    writePos_.store(0, std::memory_order_release);
}

void LoopByteBuffer::SeekRead(int byteCount) {
    const std::shared_lock lock(bufferLock_);
    // The lock is needed because growth changes the length and may set the read position back to
    // 0.
    readPos_.store(Advance(readPos_.load(std::memory_order_relaxed), byteCount), std::memory_order_release);
}

void LoopByteBuffer::SeekWrite(int byteCount) {
    // No lock here: the length changes only in growth, which runs on the writing thread itself.
    writePos_.store(Advance(writePos_.load(std::memory_order_relaxed), byteCount), std::memory_order_release);
}

std::int32_t LoopByteBuffer::ReadInt() {
    // Tested here so that a short buffer raises this exception type rather than the general error
    // of ReadBytes, and nothing is consumed.
    if (Count() < 4) throw BufferOutOfRangeException();
    std::array<std::uint8_t, 4> bytes{};
    ReadBytes(bytes, 0, 4);
    return static_cast<std::int32_t>(std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                                     std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]});
}

void LoopByteBuffer::ReadBytes(std::span<std::uint8_t> destination, int byteCount) {
    ReadBytes(destination, 0, byteCount);
}

void LoopByteBuffer::ReadBytes(std::span<std::uint8_t> destination, int destinationIndex, int byteCount) {
    if (byteCount <= 0) return;
    // Count takes the shared lock itself, and one thread must not lock a shared_mutex twice, so
    // this test comes before the lock below. The result stays valid because the writer can only
    // add bytes in between.
    if (Count() < byteCount) throw Engine::Error("SeekReadBytes has not enough bytes {}", byteCount);
    CheckRange(destination.size(), destinationIndex, byteCount);

    const std::shared_lock lock(bufferLock_);
    const int readPos = readPos_.load(std::memory_order_relaxed);
    std::uint8_t* target = destination.data() + destinationIndex;
    const int untilEnd = length_ - readPos;
    // The request runs past the end of the storage, so it is copied in two pieces. With length 8,
    // read position 6 and 5 bytes wanted, 2 come from the end and 3 from the start.
    if (untilEnd < byteCount) {
        std::memcpy(target, buffer_.get() + readPos, static_cast<std::size_t>(untilEnd));
        std::memcpy(target + untilEnd, buffer_.get(), static_cast<std::size_t>(byteCount - untilEnd));
    } else {
        std::memcpy(target, buffer_.get() + readPos, static_cast<std::size_t>(byteCount));
    }
    // Hands the bytes just read back to the writer.
    readPos_.store(Advance(readPos, byteCount), std::memory_order_release);
}

void LoopByteBuffer::WriteInt(std::int32_t data) {
    const auto bits = static_cast<std::uint32_t>(data);
    // The most significant byte goes first, as ReadInt expects: 258 is stored as 0, 0, 1, 2.
    writeTempBuffer_ = {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
                        static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
    WriteBytes(writeTempBuffer_, 0, 4);
}

void LoopByteBuffer::WriteBytes(std::span<const std::uint8_t> source, int sourceIndex, int count) {
    // Runs before the test for zero, so a negative count or a bad index throws and leaves the ring
    // unchanged.
    CheckRange(source.size(), sourceIndex, count);
    if (count == 0) return;
    // Only this thread changes the storage, so it needs no lock to look at the free space; the reader's lock stays
    // with the reader, which keeps the two threads from contending for it on every write.
    const int writePos = writePos_.load(std::memory_order_relaxed);
    // The reader may move on meanwhile, which only adds free space, so an outdated read position
    // can cause an early growth but never an overwrite.
    if (length_ - 1 - CountOf(readPos_.load(std::memory_order_acquire), writePos) < count) EnsureCapacity(count);

    // The bytes go into the free part, which the reader does not touch until the write position covers them. Growth
    // may have moved the write position.
    const int writeAt = writePos_.load(std::memory_order_relaxed);
    const std::uint8_t* from = source.data() + sourceIndex;
    const int untilEnd = length_ - writeAt;
    if (untilEnd < count) {
        std::memcpy(buffer_.get() + writeAt, from, static_cast<std::size_t>(untilEnd));
        std::memcpy(buffer_.get(), from + untilEnd, static_cast<std::size_t>(count - untilEnd));
    } else {
        std::memcpy(buffer_.get() + writeAt, from, static_cast<std::size_t>(count));
    }
    writePos_.store(Advance(writeAt, count), std::memory_order_release);
}

void LoopByteBuffer::EnsureCapacity(int min) {
    // The extra 1 keeps one byte free even when the old ring was full. Length 8 with 20 more bytes
    // gives 29, while with 3 more doubling wins and gives 16.
    const std::int64_t wanted = std::max<std::int64_t>(std::int64_t{length_} + min + 1, std::int64_t{length_} * 2);
    if (wanted > INT32_MAX) throw Engine::ArgumentError("A ring of {} bytes cannot grow by {}.", length_, min);
    const int newLength = static_cast<int>(wanted);
    // Allocated before the lock is taken, so the reader waits only for the copy, and a failed
    // allocation leaves the ring intact.
    auto storage = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(newLength));

    const std::unique_lock lock(bufferLock_);
    const int readPos = readPos_.load(std::memory_order_relaxed);
    const int writePos = writePos_.load(std::memory_order_relaxed);
    // Content in one piece keeps its offsets, so both positions stay valid. Equal positions mean
    // there is nothing to copy, and they remain in range because the storage only gets longer.
    if (readPos < writePos) {
        std::memcpy(storage.get() + readPos, buffer_.get() + readPos, static_cast<std::size_t>(writePos - readPos));
    } else if (writePos < readPos) {
        // Wrapped content is joined at the front, since the old wrap point means nothing at the
        // new length. With length 8, read 6 and write 2, the tail is 2 bytes, the write position
        // becomes 4 and the read position 0.
        const int tail = length_ - readPos;
        std::memcpy(storage.get(), buffer_.get() + readPos, static_cast<std::size_t>(tail));
        std::memcpy(storage.get() + tail, buffer_.get(), static_cast<std::size_t>(writePos));
        writePos_.store(writePos + tail, std::memory_order_relaxed);
        readPos_.store(0, std::memory_order_relaxed);
    }
    buffer_ = std::move(storage);
    length_ = newLength;
}

} // namespace Tarn::Core
