/*
 * Exposes sound clips and audio sources to scripts as two classes, each naming its native base
 * class. Properties forward to the native getters and setters, and a property bound without a
 * setter has no write path here. Creating a clip and playing a one-shot sound go through lambdas,
 * because each offers two forms that differ in their number of arguments.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/script/binding.h"
#include "luabind/modules.h"

// `Engine`: sound clips and the sources that play them.

namespace Tarn::LuaBind {

using namespace Engine;
using Engine::Script::Module;

void BindEngineAudio(const Module& engine) {
    engine.Class<AudioClip, Object>("AudioClip")
        .Property("length", &AudioClip::Length)
        .Property("channels", &AudioClip::Channels)
        .Property("frequency", &AudioClip::Frequency)
        .Property("samples", &AudioClip::Frames)
        .Function(
            "Create",
            [](std::string name, int frames, int channels, int frequency, const AudioClip::SampleReader& reader) {
                // The name arrives by value, so it can be moved on. With five arguments the clip
                // is made without a position callback.
                return AudioClip::Create(std::move(name), frames, channels, frequency, reader);
            },
            [](std::string name, int frames, int channels, int frequency, const AudioClip::SampleReader& reader,
               const AudioClip::PositionCallback& setPosition) {
                // The sixth argument selects this form and passes the position callback along as
                // well.
                return AudioClip::Create(std::move(name), frames, channels, frequency, reader, setPosition);
            });
    // The clip, volume, pitch and loop can be set from scripts, while isPlaying and time are bound
    // with getters alone.
    engine.Class<AudioSource, SceneComponent>("AudioSource")
        .Property("clip", &AudioSource::Clip, &AudioSource::SetClip)
        .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
        .Property("pitch", &AudioSource::Pitch, &AudioSource::SetPitch)
        .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop)
        .Property("isPlaying", &AudioSource::IsPlaying)
        .Property("time", &AudioSource::Time)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method(
            "PlayOneShot", [](AudioSource& source, const Ref<AudioClip>& clip) { source.PlayOneShot(clip); },
            [](AudioSource& source, const Ref<AudioClip>& clip, float volumeScale) {
                // This form passes the volume scale explicitly; the shorter one leaves it to the
                // native default.
                source.PlayOneShot(clip, volumeScale);
            });
}

} // namespace Tarn::LuaBind
