/*
 * Fills buffers from streams that may hand out fewer bytes than asked. `ReadAllBytes` sizes its
 * result up front when the stream knows its length; otherwise it collects into a buffer that
 * outlives the call and copies the filled part out.
 */
#include "core/filesystem/stream_utils.h"

#include "engine/base/errors.h"

#include <array>
#include <cerrno>
#include <limits>

namespace Tarn::Core::StreamUtils {
namespace {

constexpr std::size_t kSharedBufferSize = std::size_t{512} * 1024;
constexpr std::size_t kReadStep = 2048;
constexpr std::size_t kSkipStep = 2048;

Engine::Bytes& SharedBuffer() {
    // Grown to the largest file read so far and kept, so that reading a compressed entry allocates only its result.
    static Engine::Bytes buffer;
    if (buffer.empty()) buffer.resize(kSharedBufferSize);
    return buffer;
}

void Skip(Engine::Stream& stream, std::int64_t offset) {
    std::array<std::uint8_t, kSkipStep> discarded{};
    while (offset > 0) {
        const auto step = static_cast<std::size_t>(std::min<std::int64_t>(offset, kSkipStep));
        const std::size_t count = ReadBytes(stream, discarded, step);
        // A short read means the stream has ended; the caller's own read then returns 0.
        if (count < step) return;
        offset -= static_cast<std::int64_t>(count);
    }
}

} // namespace

std::size_t ReadBytes(Engine::Stream& stream, std::span<std::uint8_t> buffer, std::size_t count) {
    // The count is cut to the buffer's size, so asking for too much cannot write past it.
    return Engine::ReadFully(stream, buffer.first(std::min(count, buffer.size())));
}

std::size_t ReadBytes(Engine::Stream& stream, std::span<std::uint8_t> buffer, std::int64_t offset, std::size_t count,
                      Engine::SeekOrigin origin) {
    if (stream.CanSeek()) {
        stream.Seek(offset, origin);
    } else {
        Skip(stream, offset);
    }
    return ReadBytes(stream, buffer, count);
}

Engine::Bytes ReadAllBytes(Engine::Stream& stream) {
    if (stream.HasLength()) {
        const std::int64_t length = stream.Length() - stream.Position();
        if (length > std::numeric_limits<std::int32_t>::max()) throw Engine::IoError("The stream is too long.", EFBIG);
        // A position beyond the length gives a negative rest, which counts as empty.
        Engine::Bytes bytes(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)));
        if (ReadBytes(stream, bytes, bytes.size()) != bytes.size()) {
            throw Engine::IoError("The stream ends before its length.", EIO);
        }
        return bytes;
    }
    Engine::Bytes& buffer = SharedBuffer();
    std::size_t filled = 0;
    for (;;) {
        // Leaves room for one full read step in each round.
        if (buffer.size() - filled < kReadStep) {
            // Doubling goes from 512 KiB up to 1 GiB; the next doubling would give 2^31, one more
            // than the limit, and is refused.
            if (buffer.size() > std::numeric_limits<std::int32_t>::max() / 2) {
                throw Engine::IoError("The stream is too long.", EFBIG);
            }
            buffer.resize(buffer.size() * 2);
        }
        const std::size_t count = stream.Read(std::span(buffer).subspan(filled, kReadStep));
        if (count == 0) break;
        filled += count;
    }
    // Copies only the filled part, since the buffer still holds bytes of earlier reads behind it.
    return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(filled)};
}

} // namespace Tarn::Core::StreamUtils
