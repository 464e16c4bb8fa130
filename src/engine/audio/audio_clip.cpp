#include "engine/audio/audio_clip.h"

#include "engine/base/errors.h"
#include "engine/base/type.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

std::uint32_t ReadLittle(ByteView bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

std::int16_t ToSample(ByteView bytes, std::size_t at, std::uint16_t format, int bits) {
    if (format == kFloat) {
        const std::uint32_t raw = ReadLittle(bytes, at, 4);
        float value = 0;
        std::memcpy(&value, &raw, sizeof value);
        if (!std::isfinite(value)) value = 0;
        return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0F, 1.0F) * 32767));
    }
    switch (bits) {
    case 8:
        return static_cast<std::int16_t>((static_cast<int>(bytes[at]) - 128) * 256);
    case 16:
        return static_cast<std::int16_t>(ReadLittle(bytes, at, 2));
    default:
        // The top 16 bits of a wider sample.
        return static_cast<std::int16_t>(ReadLittle(bytes, at + static_cast<std::size_t>(bits / 8 - 2), 2));
    }
}

} // namespace

AudioClip::AudioClip(int channels, int frequency, std::vector<std::int16_t> samples)
    : channels_(channels), frequency_(frequency), samples_(std::move(samples)) {
    if (channels < 1 || channels > 2) throw ArgumentError("A clip has one or two channels, not {}", channels);
    if (frequency < 1) throw ArgumentError("A clip's rate must be above 0, not {}", frequency);
    if (samples_.size() % static_cast<std::size_t>(channels) != 0) {
        throw ArgumentError("{} samples do not make frames of {} channels", samples_.size(), channels);
    }
}

Ref<AudioClip> AudioClip::FromWav(ByteView bytes, std::string_view source) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw FormatError("{} is no WAVE file", source);
    }
    std::uint16_t format = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const ByteView id = bytes.subspan(at, 4);
        const std::size_t size = ReadLittle(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (size > bytes.size() - body) throw FormatError("{} is cut short", source);
        if (std::memcmp(id.data(), "fmt ", 4) == 0) {
            if (size < 16) throw FormatError("{} has a format chunk of {} bytes", source, size);
            format = static_cast<std::uint16_t>(ReadLittle(bytes, body, 2));
            channels = static_cast<int>(ReadLittle(bytes, body + 2, 2));
            frequency = static_cast<int>(ReadLittle(bytes, body + 4, 4));
            bits = static_cast<int>(ReadLittle(bytes, body + 14, 2));
            if (format == kExtensible && size >= 26)
                format = static_cast<std::uint16_t>(ReadLittle(bytes, body + 24, 2));
            haveFormat = true;
        } else if (std::memcmp(id.data(), "data", 4) == 0) {
            if (!haveFormat) throw FormatError("{} has its samples before their format", source);
            const bool pcm = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!pcm && !(format == kFloat && bits == 32)) {
                throw FormatError("{} holds samples of format {} with {} bits, which cannot be played", source, format,
                                  bits);
            }
            if (channels < 1 || channels > 2 || frequency < 1) {
                throw FormatError("{} has {} channels at {} Hz, which cannot be played", source, channels, frequency);
            }
            const std::size_t step = static_cast<std::size_t>(bits / 8);
            const std::size_t count =
                size / step / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
            std::vector<std::int16_t> samples(count);
            for (std::size_t i = 0; i < count; ++i) samples[i] = ToSample(bytes, body + i * step, format, bits);
            auto clip = Make<AudioClip>(channels, frequency, std::move(samples));
            clip->SetName(std::string(source));
            return clip;
        }
        at = body + size + (size & 1);
    }
    throw FormatError("{} has no samples", source);
}

} // namespace Engine
