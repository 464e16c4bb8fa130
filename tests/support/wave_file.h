#pragma once

#include "engine/base/text.h"

#include <cstdint>
#include <vector>

namespace Testing {

/// A RIFF WAVE file of the given format chunk fields and data bytes, with a chunk of another kind before the format
/// unless `oddChunkFirst` is false.
inline Engine::Bytes WaveFile(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                              const Engine::Bytes& data, bool oddChunkFirst = true) {
    Engine::Bytes bytes;
    const auto text = [&](const char* id) { bytes.insert(bytes.end(), id, id + 4); };
    const auto u16 = [&](std::uint32_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    text("RIFF");
    u32(0);
    text("WAVE");
    if (oddChunkFirst) {
        text("LIST");
        u32(3);
        bytes.insert(bytes.end(), {'a', 'b', 'c', 0});
    }
    text("fmt ");
    u32(16);
    u16(tag);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(channels * bits / 8);
    u16(bits);
    text("data");
    u32(static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

/// 16-bit PCM samples as a WAVE file.
inline Engine::Bytes WaveFile16(std::uint16_t channels, std::uint32_t rate, const std::vector<std::int16_t>& samples) {
    Engine::Bytes data;
    for (const std::int16_t sample : samples) {
        data.push_back(static_cast<std::uint8_t>(sample));
        data.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
    }
    return WaveFile(1, channels, rate, 16, data, false);
}

} // namespace Testing
