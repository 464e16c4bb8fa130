#pragma once

#include "engine/audio/wav.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Engine {

/// A voice of a mixer: one sound playing. 0 is none.
using VoiceId = std::uint32_t;

struct VoiceSettings {
    float volume = 1; ///< From 0 to 1.
    float pitch = 1;  ///< A factor of speed and frequency, above 0.
    bool loop = false;
};

/// The back end that turns voices into sound: a device of `engine/desktop`, or the silent one. Sounds are heard as
/// they are, without position in space. Main thread only. A voice that has run to its end, or that the mixer could not
/// start, counts as gone, and every call on a gone voice does nothing.
class Mixer {
public:
    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    virtual ~Mixer() = default;

    /// Says what it plays on, for the log.
    virtual std::string_view Name() const = 0;

    /// Starts the sound from its beginning. Returns 0 when no voice can be had.
    virtual VoiceId Start(const std::shared_ptr<const SoundData>& sound, const VoiceSettings& settings) = 0;
    virtual void Change(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void Stop(VoiceId voice) = 0;

    /// Whether it plays, or stands paused before its end.
    virtual bool IsAlive(VoiceId voice) const = 0;

    /// Seconds into its sound.
    virtual double Position(VoiceId voice) const = 0;

    /// The listener's volume, from 0 to 1, over all voices.
    virtual void SetMasterVolume(float volume) = 0;

    /// Holds every voice where it is, apart from their own pauses.
    virtual void SetAllPaused(bool paused) = 0;

    /// Once a frame, at the presentation step, with the frame's unscaled length in seconds.
    virtual void Step(float seconds) = 0;
};

} // namespace Engine
