#pragma once

#include "engine/audio/mixer.h"
#include "engine/base/errors.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// Thrown when no sound device opens; the message says why.
struct SoundUnavailableError : Error {
    using Error::Error;
};

/// The mixer on OpenAL Soft: a sound device, or the loopback device whose mixed samples a caller renders and reads.
/// Main thread only; the device mixes on a thread of its own.
class OpenAlMixer final : public Mixer {
public:
    /// The system's default output device. Throws `SoundUnavailableError`.
    static std::unique_ptr<OpenAlMixer> OpenDevice();

    /// A device that mixes only when asked, in 32-bit float samples. Throws `SoundUnavailableError`.
    static std::unique_ptr<OpenAlMixer> OpenLoopback(int frequency, int channels);

    ~OpenAlMixer() override;

    std::string_view Name() const override { return name_; }
    VoiceId Start(const std::shared_ptr<const SoundData>& sound, const VoiceSettings& settings) override;
    void Change(VoiceId voice, const VoiceSettings& settings) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;
    bool IsAlive(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void SetMasterVolume(float volume) override;
    void SetAllPaused(bool paused) override;
    void Step(float seconds) override;

    /// Mixes so many frames on the loopback device and gives their samples, the channels of each frame side by side.
    /// Throws `InvalidOperationError` on a real device.
    std::vector<float> Render(int frames);

private:
    struct Device;

    explicit OpenAlMixer(std::unique_ptr<Device> device);

    std::unique_ptr<Device> device_;
    std::string name_;
};

/// Puts the default sound device under `Audio`. When none opens it says so once in the log, and the game plays on with
/// the silent mixer. The device closes at shutdown.
void OpenSound();

} // namespace Engine
