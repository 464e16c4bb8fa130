#include "engine/audio/audio_clip.h"

#include "engine/content/asset_kind.h"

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

const bool registered = (AudioClip::Register(), true);

} // namespace

void AudioClip::Register() {
    static const bool once = (RegisterTypes<AudioClip>(), AssetKinds::Register("AudioClip", ClipKind()), true);
    (void)once;
}

Ref<AudioClip> AudioClip::FromWav(std::string name, ByteView bytes) {
    auto clip = Make<AudioClip>(DecodeWav(bytes, name));
    clip->SetName(std::move(name));
    return clip;
}

Ref<AudioClip> AudioClip::Create(std::string name, std::span<const float> samples, int channels, int frequency) {
    auto clip = Make<AudioClip>(SoundFromFloats(samples, channels, frequency));
    clip->SetName(std::move(name));
    return clip;
}

} // namespace Engine
