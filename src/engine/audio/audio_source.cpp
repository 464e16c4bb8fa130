/*
 * Turns the component's calls into voices on the current mixer. A voice id has meaning only for
 * the mixer generation it was started on, so methods that touch running voices first ask
 * `VoiceMixer`, which gives null once the generation has moved on. Setters store a held value and
 * push it to the live voices; disabling and destroying both end in `Stop`.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// `std::clamp` would let NaN through, as its comparisons with NaN are false. Here NaN becomes the
// lowest value: volume 0, or pitch 1/16.
float Held(float value, float lowest, float highest) {
    return std::isnan(value) ? lowest : std::clamp(value, lowest, highest);
}

const bool registered = (RegisterTypes<AudioSource>(), AudioClip::Register(), true);

} // namespace

void AudioSource::Describe(Description<AudioSource> source) {
    source.Base<SceneComponent>()
        .Property("clip", &AudioSource::Clip, &AudioSource::SetClip)
        .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
        .Property("pitch", &AudioSource::Pitch, &AudioSource::SetPitch)
        .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop);
}

void AudioSource::SetClip(Ref<AudioClip> clip) {
    // Setting the same clip again leaves its voice playing.
    if (clip == clip_) return;
    if (Mixer* mixer = VoiceMixer()) mixer->Stop(std::exchange(voice_, 0));
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = Held(volume, 0, 1);
    ApplySettings();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = Held(pitch, kLowestPitch, kHighestPitch);
    ApplySettings();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    ApplySettings();
}

void AudioSource::Play() {
    if (!clip_) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("The audio source of \"{}\" cannot play while it is disabled or inactive.", Name());
        return;
    }
    if (Mixer* mixer = VoiceMixer()) {
        mixer->Stop(voice_);
    } else {
        // These ids belong to a mixer that is gone. They must go before `generation_` is renewed
        // below, or `VoiceMixer` would take them for voices of the present one. On a live mixer
        // the one-shots play on.
        oneShots_.clear();
    }
    generation_ = Audio::Generation();
    paused_ = false;
    voice_ = Audio::Output().Start(clip_->Sound(), Settings());
}

void AudioSource::Stop() {
    if (Mixer* mixer = VoiceMixer()) {
        mixer->Stop(voice_);
        for (const OneShot& shot : oneShots_) mixer->Stop(shot.voice);
    }
    voice_ = 0;
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::Pause() {
    Mixer* mixer = VoiceMixer();
    // A voice that has ended must not set `paused_`.
    if (!mixer || !mixer->IsAlive(voice_)) return;
    paused_ = true;
    mixer->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    Mixer* mixer = VoiceMixer();
    if (!mixer || !paused_) return;
    paused_ = false;
    mixer->SetPaused(voice_, false);
}

bool AudioSource::IsPlaying() const {
    const Mixer* mixer = VoiceMixer();
    return mixer && !paused_ && mixer->IsAlive(voice_);
}

float AudioSource::Time() const {
    const Mixer* mixer = VoiceMixer();
    return mixer && mixer->IsAlive(voice_) ? static_cast<float>(mixer->Position(voice_)) : 0.0F;
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("The audio source of \"{}\" cannot play while it is disabled or inactive.", Name());
        return;
    }
    if (!VoiceMixer()) {
        // The voices were on a mixer that is gone; start afresh on the present one.
        voice_ = 0;
        paused_ = false;
        oneShots_.clear();
        generation_ = Audio::Generation();
    }
    DropEndedOneShots();
    const float scale = Held(volumeScale, 0, 1);
    // Start gives 0 when no voice can be had, and then nothing is kept. The scale is stored so
    // that a later volume change can work out the product anew.
    if (const VoiceId voice = Audio::Output().Start(clip->Sound(), OneShotSettings(scale)))
        oneShots_.push_back({voice, scale});
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

VoiceSettings AudioSource::Settings() const {
    return {volume_, pitch_, loop_};
}

VoiceSettings AudioSource::OneShotSettings(float volumeScale) const {
    // With volume 0.5 and scale 0.5 the voice gets 0.25. Loop stays false even on a looping
    // source, so that a one-shot ends.
    return {volume_ * volumeScale, pitch_, false};
}

Mixer* AudioSource::VoiceMixer() const {
    return generation_ == Audio::Generation() ? &Audio::Output() : nullptr;
}

void AudioSource::ApplySettings() {
    Mixer* mixer = VoiceMixer();
    if (!mixer) return;
    mixer->Change(voice_, Settings());
    // Ended one-shots go first, so the loop below visits live voices only.
    DropEndedOneShots();
    for (const OneShot& shot : oneShots_) mixer->Change(shot.voice, OneShotSettings(shot.volumeScale));
}

void AudioSource::DropEndedOneShots() {
    const Mixer* mixer = VoiceMixer();
    // Without a mixer, every entry counts as ended.
    std::erase_if(oneShots_, [mixer](const OneShot& shot) { return !mixer || !mixer->IsAlive(shot.voice); });
}

} // namespace Engine
