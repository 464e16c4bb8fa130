#pragma once

#include "engine/base/text.h"

#include <cstdint>
#include <span>

namespace Engine {

enum class SeekOrigin { Begin, Current, End };

/// A sequence of bytes read or written in order, such as an open file or one entry of an archive. A stream is owned
/// by one holder and used by one thread at a time. An operation that the stream does not offer throws
/// `InvalidOperationError`; a failure of the device throws `IoError`.
class Stream {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream() = default;

    virtual bool CanRead() const = 0;
    virtual bool CanSeek() const = 0;
    virtual bool CanWrite() const = 0;

    /// Whether `Length` answers. Every stream that can seek knows its length; some others do too.
    virtual bool HasLength() const { return CanSeek(); }

    /// The whole length in bytes.
    virtual std::int64_t Length() const;
    virtual std::int64_t Position() const;
    void SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Begin); }

    /// Returns the new position.
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin);

    /// Reads up to `buffer.size()` bytes, fewer only at the end or where the source delivers in pieces. Returns the
    /// number read, 0 at the end.
    virtual std::size_t Read(std::span<std::uint8_t> buffer);

    /// Writes every byte or throws.
    virtual void Write(ByteView bytes);

    /// Hands what was written to the device.
    virtual void Flush() {}

    /// Releases the source early; the destructor does it otherwise. What is used after that throws.
    virtual void Close() {}

protected:
    [[noreturn]] void Unsupported(const char* operation) const;
};

/// Fills `buffer` from the stream until it is full or the stream ends. Returns the number of bytes read.
std::size_t ReadFully(Stream& stream, std::span<std::uint8_t> buffer);

} // namespace Engine
