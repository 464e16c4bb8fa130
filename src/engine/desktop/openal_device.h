#pragma once

#include "engine/audio/audio_device.h"
#include "engine/base/errors.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

/// Thrown when no sound device can be opened; the message says why.
struct AudioUnavailableError : Error {
    using Error::Error;
};

/// The audio device on OpenAL Soft: the system's sound output, or a loopback device whose mixed sound the program
/// reads instead, for tests and recordings. Clips are copied to OpenAL buffers when first played and kept while they
/// live. Main thread only.
class OpenAlDevice final : public AudioDevice {
public:
    /// The default output. Throws `AudioUnavailableError`.
    static std::unique_ptr<OpenAlDevice> Open();

    /// A device that plays into `RenderSamples`, in 16-bit stereo at `frequency`. Throws `AudioUnavailableError`.
    static std::unique_ptr<OpenAlDevice> OpenLoopback(int frequency = 44100);

    ~OpenAlDevice() override;

    std::string Name() const override;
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

    /// Mixes the next frames of a loopback device: two samples each, left then right. Throws `InvalidOperationError`
    /// on the system's output.
    std::vector<std::int16_t> RenderSamples(int frames);

private:
    struct State;
    explicit OpenAlDevice(std::unique_ptr<State> state);
    unsigned Source(int voice) const;

    std::unique_ptr<State> state_;
};

} // namespace Engine
