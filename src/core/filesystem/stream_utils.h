#pragma once

#include "engine/base/stream.h"

#include <cstdint>
#include <span>

/// The read loops shared by the file system. Main thread only: `ReadAllBytes` of a stream without a length fills one
/// shared buffer.
namespace Tarn::Core::StreamUtils {

/// Reads into the start of `buffer` until `count` bytes are read or the stream ends. Returns the number read.
std::size_t ReadBytes(Engine::Stream& stream, std::span<std::uint8_t> buffer, std::size_t count);

/// The same, `offset` bytes from `origin` on; a stream that cannot seek is read forwards and the skipped bytes
/// dropped, so it must be fresh and `origin` its current position.
std::size_t ReadBytes(Engine::Stream& stream, std::span<std::uint8_t> buffer, std::int64_t offset, std::size_t count,
                      Engine::SeekOrigin origin);

/// The rest of the stream. One with a length (and so a position) gets exactly that much room, and ending early is an
/// `Engine::IoError`; one longer than 2 GiB is an `Engine::IoError` too.
Engine::Bytes ReadAllBytes(Engine::Stream& stream);

} // namespace Tarn::Core::StreamUtils
