#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/scene/scene_component.h"

namespace Engine {

/// Plays a clip at its object's place, through the current audio device. With `spatialBlend` 0 it sounds the same
/// wherever the listener is. Main thread only.
class AudioSource : public SceneComponent {
public:
    static void Describe(Description<AudioSource> source);

    Ref<AudioClip> clip;
    bool playOnAwake = true;

    float Volume() const { return volume_; }
    void SetVolume(float volume);
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    bool Mute() const { return mute_; }
    void SetMute(bool mute);

    /// 0 plain, 1 placed in the world.
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);

    /// Starts the clip from its beginning; nothing without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;

    /// Seconds into the clip.
    float Time() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    /// The voice on the current device, made when first needed.
    int Voice();
    void ApplySettings();

    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    float spatialBlend_ = 0;
    int voice_ = 0;
    unsigned generation_ = 0;
};

/// The ears of the game: its object's place and turn are where sources are heard from. Main thread only.
class AudioListener : public SceneComponent {
public:
    static void Describe(Description<AudioListener> listener);

    /// Of everything heard, from 0 to 1.
    float volume = 1;

protected:
    void OnLateUpdate() override;
};

} // namespace Engine
