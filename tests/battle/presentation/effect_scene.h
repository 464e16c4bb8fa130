#pragma once

#include "battle/presentation/effect_types.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene_object.h"

#include <vector>

namespace pell::ruk::Testing {

/// A second of a quiet tone, for sources that must have something to play.
inline Engine::Ref<Engine::AudioClip> ToneClip(float seconds = 1) {
    const std::vector<float> samples(static_cast<std::size_t>(seconds * 8000), 0.1F);
    return Engine::AudioClip::Create("tone", samples, 1, 8000);
}

/// A template with an audio source that plays `ToneClip` at `volume`.
inline Engine::Ref<Engine::SceneObject> SpeakerTemplate(const char* name, float volume = 1) {
    const Engine::Ref<Engine::SceneObject> speaker = Engine::SceneObject::NewTemplate(name);
    const Engine::Ref<Engine::AudioSource> source = speaker->AddComponent<Engine::AudioSource>();
    source->SetClip(ToneClip());
    source->SetVolume(volume);
    return speaker;
}

/// A live audio source of its own object.
inline Engine::Ref<Engine::AudioSource> NewSpeaker(const char* name, float volume = 1) {
    const Engine::Ref<Engine::AudioSource> source = Engine::SceneObject::New(name)->AddComponent<Engine::AudioSource>();
    source->SetClip(ToneClip());
    source->SetVolume(volume);
    return source;
}

} // namespace pell::ruk::Testing
