#pragma once

#include "engine/audio/mixer.h"

#include <map>

namespace Engine {

/// The mixer without a device, for headless runs and for machines where no sound device opens. Its voices keep time
/// as real ones would, advanced by the frame steps, so a game that waits for a sound to end goes on as with sound.
class SilentMixer final : public Mixer {
public:
    std::string_view Name() const override { return "no sound device"; }
    VoiceId Start(const std::shared_ptr<const SoundData>& sound, const VoiceSettings& settings) override;
    void Change(VoiceId voice, const VoiceSettings& settings) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;
    bool IsAlive(VoiceId voice) const override { return voices_.contains(voice); }
    double Position(VoiceId voice) const override;
    void SetMasterVolume(float) override {}
    void SetAllPaused(bool paused) override { allPaused_ = paused; }
    void Step(float seconds) override;

private:
    struct Voice {
        double length = 0;
        double position = 0;
        VoiceSettings settings;
        bool paused = false;
    };

    std::map<VoiceId, Voice> voices_;
    VoiceId last_ = 0;
    bool allPaused_ = false;
};

} // namespace Engine
