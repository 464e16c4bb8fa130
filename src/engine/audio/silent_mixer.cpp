/*
 * Models playback by arithmetic alone: `Start` adds an entry to a map, `Step` moves its position
 * and erases it at its end, and the other calls look it up, so a gone id is harmless.
 */
#include "engine/audio/silent_mixer.h"

#include <cmath>

namespace Engine {

VoiceId SilentMixer::Start(const std::shared_ptr<const SoundData>& sound, const VoiceSettings& settings) {
    // A length of 0 would make `fmod` in `Step` yield NaN for a looping voice.
    if (!sound || sound->Frames() == 0) return 0;
    // Counting up first makes the first id 1, as 0 means none.
    const VoiceId voice = ++last_;
    voices_[voice] = {sound->Length(), 0, settings, false};
    return voice;
}

void SilentMixer::Change(VoiceId voice, const VoiceSettings& settings) {
    if (const auto found = voices_.find(voice); found != voices_.end()) found->second.settings = settings;
}

void SilentMixer::SetPaused(VoiceId voice, bool paused) {
    if (const auto found = voices_.find(voice); found != voices_.end()) found->second.paused = paused;
}

void SilentMixer::Stop(VoiceId voice) {
    voices_.erase(voice);
}

double SilentMixer::Position(VoiceId voice) const {
    const auto found = voices_.find(voice);
    return found == voices_.end() ? 0 : found->second.position;
}

void SilentMixer::Step(float seconds) {
    if (allPaused_) return;
    for (auto entry = voices_.begin(); entry != voices_.end();) {
        Voice& voice = entry->second;
        if (!voice.paused) voice.position += static_cast<double>(seconds) * voice.settings.pitch;
        // Keeps the overshoot: at length 2, position 2.5 becomes 0.5.
        if (voice.position >= voice.length && voice.settings.loop)
            voice.position = std::fmod(voice.position, voice.length);
        entry = voice.position >= voice.length ? voices_.erase(entry) : std::next(entry);
    }
}

} // namespace Engine
