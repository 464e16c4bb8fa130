#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/scene/scene_component.h"

#include <vector>

namespace Engine {

/// Plays a clip on the current mixer, as it is, without position in space. Its own clip plays one voice at a time;
/// one-shots play beside it. It stops when it is disabled, deactivated or destroyed. Main thread only.
class AudioSource final : public SceneComponent {
public:
    static constexpr float kLowestPitch = 1.0F / 16;
    static constexpr float kHighestPitch = 4;

    static void Describe(Description<AudioSource> source);

    Ref<AudioClip> Clip() const { return clip_; }

    /// A new clip stops the one that plays.
    void SetClip(Ref<AudioClip> clip);

    float Volume() const { return volume_; }

    /// Held from 0 to 1; it holds for the one-shots too.
    void SetVolume(float volume);

    float Pitch() const { return pitch_; }

    /// Held from `kLowestPitch` to `kHighestPitch`.
    void SetPitch(float pitch);

    bool Loop() const { return loop_; }
    void SetLoop(bool loop);

    /// Plays the clip from its start, also when it played already. Nothing happens without a clip, and a source that
    /// is not active and enabled logs a warning instead.
    void Play();

    /// Stops the clip and the one-shots.
    void Stop();

    /// Holds the clip where it is; `UnPause` or `Play` go on.
    void Pause();
    void UnPause();

    /// Whether its own clip sounds now: false when paused, stopped or run to its end.
    bool IsPlaying() const;

    /// Seconds into its clip; 0 when it does not play.
    float Time() const;

    /// Plays a clip once beside its own, at the source's volume times `volumeScale` (held from 0 to 1).
    void PlayOneShot(const Ref<AudioClip>& clip, float volumeScale = 1);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };

    VoiceSettings Settings() const;
    VoiceSettings OneShotSettings(float volumeScale) const;
    /// The mixer that the voices are on, or null when that mixer is gone.
    Mixer* VoiceMixer() const;
    void ApplySettings();
    void DropEndedOneShots();

    Ref<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    VoiceId voice_ = 0;
    bool paused_ = false;
    int generation_ = 0; ///< Of the mixer that the voices are on.
    std::vector<OneShot> oneShots_;
};

} // namespace Engine
