#pragma once

#include "engine/base/text.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {

/// Sound as 16-bit signed samples, the channels of each frame side by side. Immutable once made, so the mixer's
/// threads may read it while the main thread holds it.
struct SoundData {
    int channels = 1;
    int frequency = 44100; ///< Frames a second.
    std::vector<std::int16_t> samples;

    int Frames() const {
        return channels > 0 ? static_cast<int>(samples.size() / static_cast<std::size_t>(channels)) : 0;
    }
    double Length() const { return frequency > 0 ? static_cast<double>(Frames()) / frequency : 0; }
};

inline constexpr int kLowestFrequency = 1000;
inline constexpr int kHighestFrequency = 192000;

/// Reads a RIFF WAVE file of integer PCM, 8 or 16 bits, mono or stereo; other chunks are skipped. Any thread. Throws
/// `FormatError` naming `source` for anything else or for a file that is cut short.
SoundData DecodeWav(ByteView bytes, std::string_view source);

/// Samples from -1 to 1 as 16-bit ones; those beyond are held at the ends. Throws `ArgumentError` for a channel count
/// other than 1 or 2, a frequency outside the range above, or a sample count that is no whole number of frames.
SoundData SoundFromFloats(std::span<const float> samples, int channels, int frequency);

} // namespace Engine
