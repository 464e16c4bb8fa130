#include "engine/audio/audio_clip.h"

#include "engine/base/errors.h"
#include "engine/content/asset_kind.h"

#include <algorithm>

namespace Engine {
namespace {

/// Bundles name WAVE files "AudioClip"; they are decoded on the loading thread.
AssetKind ClipKind() {
    return {
        [](Bytes bytes, const std::string& source) -> AssetKind::Prepared {
            return std::make_shared<const SoundData>(DecodeWav(bytes, source));
        },
        [](const AssetKind::Prepared& prepared, const AssetContext& context) -> Ref<Object> {
            auto clip = Make<AudioClip>(std::static_pointer_cast<const SoundData>(prepared));
            clip->SetName(context.name);
            return clip;
        },
    };
}

/// How long a clip of a reader may be: its samples are held whole.
constexpr int kLongestReadSeconds = 600;

/// Samples asked of a reader at once, at most.
constexpr int kReadBlock = 4096;

const bool registered = (AudioClip::Register(), true);

} // namespace

void AudioClip::Register() {
    static const bool once = (RegisterTypes<AudioClip>(), AssetKinds::Register("AudioClip", ClipKind()), true);
    (void)once;
}

Ref<AudioClip> AudioClip::Create(std::string name, std::span<const float> samples, int channels, int frequency) {
    auto clip = Make<AudioClip>(SoundFromFloats(samples, channels, frequency));
    clip->SetName(std::move(name));
    return clip;
}

Ref<AudioClip> AudioClip::Create(std::string name, int frames, int channels, int frequency, const SampleReader& reader,
                                 const PositionCallback& setPosition) {
    SoundFromFloats({}, channels, frequency); // the channels and the frequency, before any reader is asked
    if (frames < 0 || frames / frequency >= kLongestReadSeconds) {
        throw ArgumentError("A clip of a reader cannot have {} frames at {} Hz", frames, frequency);
    }
    std::vector<float> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    if (setPosition) setPosition(0);
    const std::size_t block = static_cast<std::size_t>(std::max(1, kReadBlock / channels) * channels);
    for (std::size_t start = 0; reader && start < samples.size(); start += block) {
        const std::size_t count = std::min(block, samples.size() - start);
        auto read = std::make_shared<std::vector<float>>(count, 0.0F);
        reader(read);
        std::copy_n(read->begin(), std::min(count, read->size()), samples.begin() + static_cast<std::ptrdiff_t>(start));
    }
    return Create(std::move(name), samples, channels, frequency);
}

} // namespace Engine
