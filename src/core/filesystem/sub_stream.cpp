/*
 * Presents a stretch of an owned base stream as a stream of its own. The constructor moves the
 * base to the start of the window, and `Read` then counts what it hands out against the length.
 * `Close` drops the base, after which the accessors that go through `Base` throw.
 */
#include "core/filesystem/sub_stream.h"

#include "engine/base/errors.h"

#include <algorithm>
#include <array>

namespace Tarn::Core::FileSystem {
namespace {

constexpr std::size_t kSkipStep = 512;

void Skip(Engine::Stream& stream, std::int64_t offset) {
    if (stream.CanSeek()) {
        // Relative to where the base stands now, so a caller may have read a header from it
        // beforehand.
        stream.Seek(offset, Engine::SeekOrigin::Current);
        return;
    }
    std::array<std::uint8_t, kSkipStep> discarded{};
    while (offset > 0) {
        const auto step = static_cast<std::size_t>(std::min<std::int64_t>(offset, kSkipStep));
        const std::size_t count = stream.Read(std::span(discarded).first(step));
        // A base that ends during the skip raises nothing here; the first `Read` of a window that
        // is not empty reports it.
        if (count == 0) break;
        offset -= static_cast<std::int64_t>(count);
    }
}

} // namespace

SubStream::SubStream(std::unique_ptr<Engine::Stream> baseStream, std::int64_t offset, std::int64_t length)
    : baseStream_(std::move(baseStream)), length_(length) {
    // All arguments are checked before `Skip` touches the base.
    if (!baseStream_) throw Engine::ArgumentError("The argument 'baseStream' is null.");
    if (!baseStream_->CanRead()) throw Engine::ArgumentError("can't read base stream");
    if (offset < 0) throw Engine::ArgumentError("The argument 'offset' is out of range: {}.", offset);
    if (length < 0) throw Engine::ArgumentError("The argument 'length' is out of range: {}.", length);
    Skip(*baseStream_, offset);
}

Engine::Stream& SubStream::Base() const {
    if (!baseStream_) throw Engine::InvalidOperationError("Cannot access a closed SubStream.");
    return *baseStream_;
}

bool SubStream::CanRead() const {
    Base();
    return true;
}

bool SubStream::CanSeek() const {
    Base();
    return false;
}

bool SubStream::CanWrite() const {
    Base();
    return false;
}

std::int64_t SubStream::Length() const {
    Base();
    return length_;
}

std::int64_t SubStream::Position() const {
    Base();
    return position_;
}

std::size_t SubStream::Read(std::span<std::uint8_t> buffer) {
    Engine::Stream& base = Base();
    const std::int64_t remaining = length_ - position_;
    if (remaining < 1 || buffer.empty()) return 0;
    // The window's end limits the request: with length 100, position 90 and a buffer of 64 bytes,
    // 10 are asked for.
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(remaining, std::ssize(buffer)));
    const std::size_t count = base.Read(buffer.first(wanted));
    // Bytes are still due at this point, so 0 means that the base ended early. A read that is
    // merely short is passed on as it is.
    if (count == 0) {
        throw Engine::IoError(fmt::format("The packed file ends after {} of its {} bytes.", position_, length_));
    }
    position_ += static_cast<std::int64_t>(count);
    return count;
}

void SubStream::Flush() {
    Base().Flush();
}

} // namespace Tarn::Core::FileSystem
