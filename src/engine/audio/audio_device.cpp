/*
 * Keeps playback time for voices without making sound, and holds the device that the game
 * currently uses. The silent device moves each voice's offset on in Advance, which the frame loop
 * calls through whichever device is in place. A device is created on first demand, and each change
 * of device raises a generation number.
 */
#include "engine/audio/audio_device.h"

#include "engine/audio/audio_clip.h"
#include "engine/base/errors.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/time.h"

#include <cmath>
#include <map>

namespace Engine {

struct SilentAudioDevice::Voices {
    struct Voice {
        float length = 0; ///< Of the clip, in seconds; 0 for none.
        float offset = 0;
        float pitch = 1;
        bool loop = false;
        bool playing = false;
        bool paused = false;
    };
    std::map<int, Voice> voices;
    int next = 1;

    // Every call on a voice except deletion goes through here, so an unknown id throws, even in
    // setters that ignore their value.
    Voice& At(int voice) {
        const auto found = voices.find(voice);
        if (found == voices.end()) throw ArgumentError("There is no voice {}", voice);
        return found->second;
    }
};

SilentAudioDevice::SilentAudioDevice() : voices_(std::make_unique<Voices>()) {}
SilentAudioDevice::~SilentAudioDevice() = default;

int SilentAudioDevice::NewVoice() {
    // Ids count up from 1, and deleting a voice does not free its id for another.
    const int voice = voices_->next++;
    voices_->voices[voice] = {};
    return voice;
}

void SilentAudioDevice::DeleteVoice(int voice) {
    voices_->voices.erase(voice);
}

void SilentAudioDevice::Play(int voice, const AudioClip& clip, float offset) {
    Voices::Voice& at = voices_->At(voice);
    at.length = clip.Length();
    at.offset = std::clamp(offset, 0.0F, at.length);
    // A clip without length never starts, so a playing voice has a length above 0, which the fmod
    // in Advance needs.
    at.playing = at.length > 0;
    at.paused = false;
}

void SilentAudioDevice::Stop(int voice) {
    Voices::Voice& at = voices_->At(voice);
    at.playing = at.paused = false;
    at.offset = 0;
}

void SilentAudioDevice::Pause(int voice) {
    Voices::Voice& at = voices_->At(voice);
    // Only a playing voice can be paused; on a stopped one this does nothing.
    at.paused = at.playing;
}

void SilentAudioDevice::Resume(int voice) {
    voices_->At(voice).paused = false;
}

bool SilentAudioDevice::IsPlaying(int voice) const {
    const Voices::Voice& at = voices_->At(voice);
    return at.playing && !at.paused;
}

float SilentAudioDevice::Offset(int voice) const {
    return voices_->At(voice).offset;
}

void SilentAudioDevice::SetVolume(int voice, float) {
    voices_->At(voice);
}

void SilentAudioDevice::SetPitch(int voice, float pitch) {
    // A negative pitch is held to 0: the voice then stands still but still counts as playing.
    voices_->At(voice).pitch = std::max(pitch, 0.0F);
}

void SilentAudioDevice::SetLoop(int voice, bool loop) {
    voices_->At(voice).loop = loop;
}

void SilentAudioDevice::SetPlace(int voice, bool, Vector3) {
    voices_->At(voice);
}

void SilentAudioDevice::SetListener(Vector3, Quaternion, float) {}

void SilentAudioDevice::Advance(float seconds) {
    for (auto& [id, voice] : voices_->voices) {
        if (!voice.playing || voice.paused) continue;
        voice.offset += seconds * voice.pitch;
        if (voice.offset < voice.length) continue;
        if (voice.loop) {
            // The overrun carries into the next round: with a length of 2, an offset of 2.2
            // becomes 0.2.
            voice.offset = std::fmod(voice.offset, voice.length);
        } else {
            voice.playing = false;
            voice.offset = 0;
        }
    }
}

namespace {

std::shared_ptr<AudioDevice>& Current() {
    static std::shared_ptr<AudioDevice> device;
    return device;
}

unsigned generation = 0;

void HookFrames() {
    static bool hooked = false;
    // A second hook would advance the device twice a frame.
    if (std::exchange(hooked, true)) return;
    FrameLoop::On(FramePhase::Presentation) += [] { Audio::GetDevice().Advance(Time::UnscaledDeltaTime()); };
}

} // namespace

void Audio::SetDevice(std::shared_ptr<AudioDevice> device) {
    HookFrames();
    Current() = device ? std::move(device) : std::make_shared<SilentAudioDevice>();
    ++generation;
}

unsigned Audio::DeviceGeneration() {
    // Creating the first device raises the number, so that happens before it is read. Otherwise a
    // caller could note 0 and then see its new voices as outdated.
    GetDevice();
    return generation;
}

AudioDevice& Audio::GetDevice() {
    if (!Current()) SetDevice(nullptr);
    return *Current();
}

} // namespace Engine
