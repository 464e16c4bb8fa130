/*
 * Gives the optional stream operations default bodies that throw, so a derived class overrides
 * just those it offers, and adds a loop over `Read` that fills a buffer.
 */
#include "engine/base/stream.h"

#include "engine/base/errors.h"
#include "engine/base/names.h"

namespace Engine {

std::int64_t Stream::Length() const {
    Unsupported("measuring");
}

std::int64_t Stream::Position() const {
    Unsupported("telling the position");
}

std::int64_t Stream::Seek(std::int64_t, SeekOrigin) {
    Unsupported("seeking");
}

std::size_t Stream::Read(std::span<std::uint8_t>) {
    Unsupported("reading");
}

void Stream::Write(ByteView) {
    Unsupported("writing");
}

void Stream::Unsupported(const char* operation) const {
    // `typeid` of the dereferenced object yields the class derived from `Stream`, which is the one
    // the message names.
    throw InvalidOperationError("{} does not support {}.", SimpleTypeName(typeid(*this)), operation);
}

std::size_t ReadFully(Stream& stream, std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::size_t count = stream.Read(buffer.subspan(done));
        // A short read is no end; only a count of 0 stops the loop early.
        if (count == 0) break;
        done += count;
    }
    return done;
}

} // namespace Engine
