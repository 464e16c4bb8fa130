#pragma once

#include "engine/base/math.h"

#include <memory>
#include <string>

namespace Engine {

class AudioClip;

/// The sound back end that audio sources play through: a real one (engine/desktop, on OpenAL) or the silent one.
/// A voice is one playing place of one source. Main thread only.
class AudioDevice {
public:
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    virtual ~AudioDevice() = default;

    virtual std::string Name() const = 0;

    virtual int NewVoice() = 0;
    virtual void DeleteVoice(int voice) = 0;

    /// Starts the clip from `offset` seconds.
    virtual void Play(int voice, const AudioClip& clip, float offset) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;

    /// Seconds into the clip.
    virtual float Offset(int voice) const = 0;

    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;

    /// A voice without a place sounds the same wherever the listener is.
    virtual void SetPlace(int voice, bool spatial, Vector3 position) = 0;

    virtual void SetListener(Vector3 position, Quaternion rotation, float volume) = 0;

    /// Called once a frame with the unscaled seconds that passed.
    virtual void Advance(float /*seconds*/) {}
};

/// Plays nothing, but keeps the time of every voice as a device would, so that a game without a sound device plays on
/// alike: voices run at their pitch and end with their clip unless they loop.
class SilentAudioDevice final : public AudioDevice {
public:
    SilentAudioDevice();
    ~SilentAudioDevice() override;

    std::string Name() const override { return "silent"; }
    int NewVoice() override;
    void DeleteVoice(int voice) override;
    void Play(int voice, const AudioClip& clip, float offset) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    bool IsPlaying(int voice) const override;
    float Offset(int voice) const override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;
    void SetPlace(int voice, bool spatial, Vector3 position) override;
    void SetListener(Vector3 position, Quaternion rotation, float volume) override;
    void Advance(float seconds) override;

private:
    struct Voices;
    std::unique_ptr<Voices> voices_;
};

/// The sound device that the game plays through. Without one set it is the silent one. Main thread only.
class Audio {
public:
    /// Puts a device in place, or the silent one for null. Sources that were playing on the old one stop.
    static void SetDevice(std::shared_ptr<AudioDevice> device);
    static AudioDevice& GetDevice();

    /// Rises with every `SetDevice`, so that sources know when their voices are gone.
    static unsigned DeviceGeneration();
};

} // namespace Engine
