#pragma once

#include <cstdint>
#include <span>

namespace Tarn::Core {

/// A source of buffered bytes that can say how many it holds and forget them.
class IBufferSeeker {
public:
    virtual ~IBufferSeeker() = default;

    /// The number of bytes that can be read now.
    virtual int Count() = 0;

    /// Forgets every buffered byte.
    virtual void Reset() = 0;
};

/// Reads buffered bytes oldest first; what is read is consumed.
class IByteBufferReader : public IBufferSeeker {
public:
    /// Copies the next `byteCount` bytes to the start of `destination`. A count of 0 or less does nothing; more than
    /// `Count()` throws `Engine::Error` and consumes nothing.
    virtual void ReadBytes(std::span<std::uint8_t> destination, int byteCount) = 0;

    /// The next four bytes as a signed integer, most significant byte first. Throws `BufferOutOfRangeException` and
    /// consumes nothing when fewer are buffered.
    virtual std::int32_t ReadInt() = 0;
};

} // namespace Tarn::Core
