#include "engine/audio/audio_source.h"

#include "engine/audio/audio_device.h"
#include "engine/scene/scene_object.h"

#include <algorithm>

namespace Engine {

void AudioSource::Describe(Description<AudioSource> source) {
    source.Base<SceneComponent>()
        .Field("clip", &AudioSource::clip)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("volume", &AudioSource::volume_)
        .Field("pitch", &AudioSource::pitch_)
        .Field("loop", &AudioSource::loop_)
        .Field("mute", &AudioSource::mute_)
        .Field("spatialBlend", &AudioSource::spatialBlend_);
}

int AudioSource::Voice() {
    if (voice_ == 0 || generation_ != Audio::DeviceGeneration()) {
        generation_ = Audio::DeviceGeneration();
        voice_ = Audio::GetDevice().NewVoice();
        ApplySettings();
    }
    return voice_;
}

void AudioSource::ApplySettings() {
    AudioDevice& device = Audio::GetDevice();
    device.SetVolume(voice_, mute_ ? 0 : volume_);
    device.SetPitch(voice_, pitch_);
    device.SetLoop(voice_, loop_);
    device.SetPlace(voice_, spatialBlend_ > 0.5F, GetTransform()->Position());
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0F, 1.0F);
    if (voice_) ApplySettings();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::max(pitch, 0.0F);
    if (voice_) ApplySettings();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (voice_) ApplySettings();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (voice_) ApplySettings();
}

void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = Clamp01(blend);
    if (voice_) ApplySettings();
}

void AudioSource::Play() {
    if (!clip) return;
    const int voice = Voice();
    ApplySettings();
    Audio::GetDevice().Play(voice, *clip, 0);
}

void AudioSource::Stop() {
    if (voice_ && generation_ == Audio::DeviceGeneration()) Audio::GetDevice().Stop(voice_);
}

void AudioSource::Pause() {
    if (voice_ && generation_ == Audio::DeviceGeneration()) Audio::GetDevice().Pause(voice_);
}

void AudioSource::UnPause() {
    if (voice_ && generation_ == Audio::DeviceGeneration()) Audio::GetDevice().Resume(voice_);
}

bool AudioSource::IsPlaying() const {
    return voice_ && generation_ == Audio::DeviceGeneration() && Audio::GetDevice().IsPlaying(voice_);
}

float AudioSource::Time() const {
    return voice_ && generation_ == Audio::DeviceGeneration() ? Audio::GetDevice().Offset(voice_) : 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnLateUpdate() {
    // Placed sources follow their object.
    if (voice_ && generation_ == Audio::DeviceGeneration() && spatialBlend_ > 0.5F) {
        Audio::GetDevice().SetPlace(voice_, true, GetTransform()->Position());
    }
}

void AudioSource::OnDestroy() {
    if (voice_ && generation_ == Audio::DeviceGeneration()) Audio::GetDevice().DeleteVoice(voice_);
    voice_ = 0;
}

void AudioListener::Describe(Description<AudioListener> listener) {
    listener.Base<SceneComponent>().Field("volume", &AudioListener::volume);
}

void AudioListener::OnLateUpdate() {
    Audio::GetDevice().SetListener(GetTransform()->Position(), GetTransform()->Rotation(), Clamp01(volume));
}

} // namespace Engine
