#pragma once

#include "engine/audio/wav.h"
#include "engine/base/delegate.h"
#include "engine/base/type.h"

#include <memory>
#include <vector>

namespace Engine {

/// A sound that sources play: decoded samples, shared with the mixer. Bundles hold them as WAVE files of the asset
/// kind "AudioClip"; the game may also make them of samples it generates. Main thread only; the samples themselves
/// never change.
class AudioClip final : public Object {
public:
    AudioClip() : AudioClip(SoundData{}) {}
    explicit AudioClip(SoundData sound) : sound_(std::make_shared<const SoundData>(std::move(sound))) {}
    explicit AudioClip(std::shared_ptr<const SoundData> sound) : sound_(std::move(sound)) {}

    /// Makes the clip and its asset kind "AudioClip" known to content, once. Audio sources do it, and so does a
    /// program that names clips only in its content, before it loads them.
    static void Register();

    /// Samples from -1 to 1, the channels of each frame side by side. Throws `ArgumentError` as `SoundFromFloats`.
    static Ref<AudioClip> Create(std::string name, std::span<const float> samples, int channels, int frequency);

    /// Fills an array of samples, from -1 to 1 with the channels side by side, that the clip then holds.
    using SampleReader = Delegate<void(std::shared_ptr<std::vector<float>> samples)>;

    /// Told of the frame from which the reader's next samples are taken.
    using PositionCallback = Delegate<void(int frame)>;

    /// A clip of `frames` frames whose samples come from `reader`, in blocks of whole frames, in order; a block that
    /// the reader shortens is silent where it lacks samples. `setPosition` hears 0 before the first block. With no
    /// reader the clip is silent. Throws `ArgumentError` as `SoundFromFloats`, and for a negative frame count or one of
    /// ten minutes or more.
    static Ref<AudioClip> Create(std::string name, int frames, int channels, int frequency, const SampleReader& reader,
                                 const PositionCallback& setPosition = {});

    int Channels() const { return sound_->channels; }
    int Frequency() const { return sound_->frequency; }
    int Frames() const { return sound_->Frames(); }

    /// In seconds.
    float Length() const { return static_cast<float>(sound_->Length()); }

    const std::shared_ptr<const SoundData>& Sound() const { return sound_; }

private:
    std::shared_ptr<const SoundData> sound_;
};

} // namespace Engine
