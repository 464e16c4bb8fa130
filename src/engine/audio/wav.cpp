/*
 * Turns WAVE bytes or float samples into the same interleaved 16-bit form. `DecodeWav` walks the
 * chunks, has `ReadFormat` check the format, and passes the first data chunk to `ReadSamples`,
 * which ends the walk; the format must therefore come before the data. Input that does not fit
 * throws, so a caller gets a whole sound or none.
 */
#include "engine/audio/wav.h"

#include "engine/base/errors.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Engine {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kSmallestFormat = 16;
constexpr std::size_t kExtensibleFormat = 40;
constexpr std::size_t kSubFormatOffset = 24;
constexpr float kFullScale = 32767;

// Low byte first: 0x34, 0x12 gives 0x1234. The caller makes sure that both bytes are inside the
// view.
std::uint16_t Read16(ByteView bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t Read32(ByteView bytes, std::size_t at) {
    // The high half is widened to unsigned before the shift, since a shift of a promoted `int`
    // could reach its sign bit.
    return static_cast<std::uint32_t>(Read16(bytes, at)) | static_cast<std::uint32_t>(Read16(bytes, at + 2)) << 16;
}

struct Format {
    int channels = 0;
    int frequency = 0;
    int bits = 0;
};

Format ReadFormat(ByteView chunk, std::string_view source) {
    // The reads below go up to offset 14 plus two bytes, which is just this size.
    if (chunk.size() < kSmallestFormat) throw FormatError("{}: the WAVE format chunk is too short", source);
    std::uint16_t tag = Read16(chunk, 0);
    // An extensible chunk carries its real tag further in. One too short for that keeps the
    // extensible tag and is refused below.
    if (tag == kExtensible && chunk.size() >= kExtensibleFormat) tag = Read16(chunk, kSubFormatOffset);
    if (tag != kPcm) throw FormatError("{}: WAVE format {} is not integer PCM", source, tag);
    // A rate too large for `int` turns negative here and fails the range check below.
    const Format format{Read16(chunk, 2), static_cast<int>(Read32(chunk, 4)), Read16(chunk, 14)};
    if (format.channels != 1 && format.channels != 2) {
        throw FormatError("{}: {} channels; only mono and stereo are read", source, format.channels);
    }
    if (format.bits != 8 && format.bits != 16) {
        throw FormatError("{}: {}-bit samples; only 8 and 16 bits are read", source, format.bits);
    }
    if (format.frequency < kLowestFrequency || format.frequency > kHighestFrequency) {
        throw FormatError("{}: a sample rate of {} Hz is out of range", source, format.frequency);
    }
    return format;
}

std::vector<std::int16_t> ReadSamples(ByteView data, const Format& format, std::string_view source) {
    // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes. Whole frames also mean an even size for 16-bit
    // data, so the loop below never reads half a sample.
    const std::size_t frameBytes = static_cast<std::size_t>(format.channels * format.bits / 8);
    if (data.size() % frameBytes != 0) throw FormatError("{}: the WAVE data ends within a frame", source);
    std::vector<std::int16_t> samples;
    if (format.bits == 8) {
        // Eight-bit samples are unsigned, with silence at 128.
        samples.reserve(data.size());
        // Byte 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (const std::uint8_t byte : data) samples.push_back(static_cast<std::int16_t>((byte - 128) * 256));
    } else {
        samples.reserve(data.size() / 2);
        for (std::size_t at = 0; at < data.size(); at += 2) {
            samples.push_back(static_cast<std::int16_t>(Read16(data, at)));
        }
    }
    return samples;
}

} // namespace

SoundData DecodeWav(ByteView bytes, std::string_view source) {
    if (bytes.size() < 12 || AsText(bytes.subspan(0, 4)) != "RIFF" || AsText(bytes.subspan(8, 4)) != "WAVE") {
        throw FormatError("{}: not a RIFF WAVE file", source);
    }
    std::optional<Format> format;
    // Fewer than eight bytes left cannot hold a chunk header, so they end the walk without an
    // error.
    for (std::size_t at = 12; at + kChunkHeader <= bytes.size();) {
        const std::string_view id = AsText(bytes.subspan(at, 4));
        const std::size_t size = Read32(bytes, at + 4);
        const std::size_t body = at + kChunkHeader;
        // The loop condition keeps `body` within the file, so the subtraction cannot wrap; adding
        // `size` to `body` instead might, where `std::size_t` has 32 bits.
        if (size > bytes.size() - body) throw FormatError("{}: the WAVE chunk \"{}\" is cut short", source, id);
        const ByteView chunk = bytes.subspan(body, size);
        if (id == "fmt ") {
            format = ReadFormat(chunk, source);
        } else if (id == "data") {
            if (!format) throw FormatError("{}: the WAVE data comes before its format", source);
            return {format->channels, format->frequency, ReadSamples(chunk, *format, source)};
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
    }
    throw FormatError("{}: the WAVE file has no {} chunk", source, format ? "data" : "format");
}

SoundData SoundFromFloats(std::span<const float> samples, int channels, int frequency) {
    // This check must come before the division by `channels` below, which 0 would break.
    if (channels != 1 && channels != 2) throw ArgumentError("A sound has 1 or 2 channels, not {}", channels);
    if (frequency < kLowestFrequency || frequency > kHighestFrequency) {
        throw ArgumentError("A sample rate of {} Hz is out of range", frequency);
    }
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        throw ArgumentError("{} samples are no whole number of {}-channel frames", samples.size(), channels);
    }
    SoundData sound{channels, frequency, {}};
    sound.samples.reserve(samples.size());
    for (const float sample : samples) {
        // NaN becomes silence.
        const float held = std::isnan(sample) ? 0.0F : std::clamp(sample, -1.0F, 1.0F);
        // Both ends scale alike: -1 gives -32767 and 1 gives 32767, so -32768 does not occur. 0.5
        // gives 16383.5, rounded away from zero to 16384.
        sound.samples.push_back(static_cast<std::int16_t>(std::lround(held * kFullScale)));
    }
    return sound;
}

} // namespace Engine
