/*
 * Builds wave files in memory for tests: one function puts the headers around raw sample bytes,
 * the other makes such bytes from a sine. The arguments are not checked, so tests can also
 * describe formats that a reader must refuse.
 */
#pragma once

#include "engine/base/text.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Engine::Testing {

/// A RIFF WAVE file around raw sample bytes.
inline Bytes Wav(std::uint16_t format, int channels, int frequency, int bits, const Bytes& data) {
    Bytes bytes;
    const auto put = [&](std::uint32_t value, int length) {
        // Numbers go out with the low byte first, as RIFF wants them: 16 in four bytes becomes 16,
        // 0, 0, 0.
        for (int i = 0; i < length; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // Copies exactly four characters, so the argument must have at least that many.
    const auto text = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    text("RIFF");
    // The size counts what follows it: 4 bytes of WAVE, 24 of the format chunk, 8 of the data
    // header and the samples.
    put(static_cast<std::uint32_t>(36 + data.size()), 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(format, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(frequency), 4);
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    put(static_cast<std::uint32_t>(frequency * channels * bits / 8), 4);
    put(static_cast<std::uint32_t>(channels * bits / 8), 2);
    put(static_cast<std::uint32_t>(bits), 2);
    text("data");
    put(static_cast<std::uint32_t>(data.size()), 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

/// 16-bit mono samples of a sine wave.
inline Bytes Sine(float hertz, int frequency, float seconds, float amplitude = 0.5F) {
    Bytes data;
    const int count = static_cast<int>(seconds * static_cast<float>(frequency));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / frequency;
        // The amplitude must stay within 1, or the rounded value no longer fits 16 bits.
        const auto sample = static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hertz * t)));
        data.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        data.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
    }
    return data;
}

} // namespace Engine::Testing
