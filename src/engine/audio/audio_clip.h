#pragma once

#include "engine/base/object.h"
#include "engine/base/text.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {

/// A sound as 16-bit samples, one or two channels interleaved, at a sampling rate. Main thread only.
class AudioClip final : public Object {
public:
    /// Throws `ArgumentError` for no channels, more than two, a rate of 0 or fewer, or samples that do not make whole
    /// frames.
    AudioClip(int channels, int frequency, std::vector<std::int16_t> samples);

    /// Reads a RIFF WAVE file of PCM samples of 8, 16, 24 or 32 bits, or of 32-bit floats. Throws `FormatError`
    /// naming `source` for anything else.
    static Ref<AudioClip> FromWav(ByteView bytes, std::string_view source);

    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    int FrameCount() const { return static_cast<int>(samples_.size()) / channels_; }
    float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(frequency_); }
    const std::vector<std::int16_t>& Samples() const { return samples_; }

private:
    int channels_;
    int frequency_;
    std::vector<std::int16_t> samples_;
};

} // namespace Engine
