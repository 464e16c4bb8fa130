#include "engine/desktop/openal_mixer.h"

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/scene/application.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <map>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARN_THREAD_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(TARN_THREAD_CHECKER)
// The sound library is not built for the thread checker, which sees its copies between its mixing thread and the
// closing of a device but not the library's own locks and atomics, and reports races that are none. What the library
// does inside itself is left out of the check; our calls into it still go through it.
extern "C" const char* __tsan_default_suppressions() { // NOLINT(bugprone-reserved-identifier)
    return "called_from_lib:libopenal.so\n";
}
#endif

namespace Engine {
namespace {

/// A sound's samples on the device, made on its first play and kept while the sound lives.
struct Buffer {
    std::weak_ptr<const SoundData> sound;
    ALuint name = 0;
};

/// A source playing a buffer, which keeps its sound, and so the buffer, while it plays.
struct Voice {
    ALuint source = 0;
    std::shared_ptr<const SoundData> sound;
    bool paused = false;
};

float Gain(float volume) {
    return std::isnan(volume) ? 0.0F : std::clamp(volume, 0.0F, 1.0F);
}

} // namespace

struct OpenAlMixer::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int channels = 2;
    std::map<const SoundData*, Buffer> buffers;
    std::map<VoiceId, Voice> voices;
    VoiceId last = 0;
    bool allPaused = false;

    ~Device() {
        if (context) {
            for (const auto& [id, voice] : voices) alDeleteSources(1, &voice.source);
            for (const auto& [sound, buffer] : buffers) alDeleteBuffers(1, &buffer.name);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    const Voice* Find(VoiceId id) const {
        const auto found = voices.find(id);
        return found == voices.end() ? nullptr : &found->second;
    }

    ALint State(const Voice& voice) const {
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        return state;
    }

    /// A voice that has not started yet waits for the listener's pause to end.
    bool Alive(const Voice& voice) const { return State(voice) != AL_STOPPED; }

    ALuint BufferOf(const std::shared_ptr<const SoundData>& sound) {
        Buffer& buffer = buffers[sound.get()];
        if (buffer.name != 0 && !buffer.sound.expired()) return buffer.name;
        // A sound of the past at the same address, which no voice plays any more.
        if (buffer.name != 0) alDeleteBuffers(1, &buffer.name);
        buffer = {sound, 0};
        alGetError();
        alGenBuffers(1, &buffer.name);
        if (alGetError() != AL_NO_ERROR) {
            buffers.erase(sound.get());
            return 0;
        }
        const ALenum format = sound->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(buffer.name, format, sound->samples.data(),
                     static_cast<ALsizei>(sound->samples.size() * sizeof(std::int16_t)), sound->frequency);
        return buffer.name;
    }

    /// Deletes the voices that have ended and then the buffers whose sound is gone.
    void Collect() {
        std::erase_if(voices, [this](const auto& entry) {
            if (Alive(entry.second)) return false;
            alDeleteSources(1, &entry.second.source);
            return true;
        });
        std::erase_if(buffers, [](const auto& entry) {
            if (!entry.second.sound.expired()) return false;
            alDeleteBuffers(1, &entry.second.name);
            return true;
        });
    }
};

std::unique_ptr<OpenAlMixer> OpenAlMixer::OpenDevice() {
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (!device->device) throw SoundUnavailableError("No sound device opens");
    device->context = alcCreateContext(device->device, nullptr);
    if (!device->context || !alcMakeContextCurrent(device->context)) {
        throw SoundUnavailableError("The sound device gives no context (error {:#x})", alcGetError(device->device));
    }
    std::unique_ptr<OpenAlMixer> mixer(new OpenAlMixer(std::move(device)));
    const ALCchar* name = alcGetString(mixer->device_->device, ALC_DEVICE_SPECIFIER);
    mixer->name_ = name ? name : "a sound device";
    return mixer;
}

std::unique_ptr<OpenAlMixer> OpenAlMixer::OpenLoopback(int frequency, int channels) {
    if (channels != 1 && channels != 2) throw ArgumentError("A loopback device has 1 or 2 channels, not {}", channels);
    auto device = std::make_unique<Device>();
    device->loopback = true;
    device->channels = channels;
    device->device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device->device) throw SoundUnavailableError("The loopback sound device does not open");
    const ALCint layout = channels == 2 ? ALC_STEREO_SOFT : ALC_MONO_SOFT;
    if (!alcIsRenderFormatSupportedSOFT(device->device, frequency, layout, ALC_FLOAT_SOFT)) {
        throw SoundUnavailableError("The loopback sound device cannot mix {} channels of floats at {} Hz", channels,
                                    frequency);
    }
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, frequency, 0};
    device->context = alcCreateContext(device->device, attributes);
    if (!device->context || !alcMakeContextCurrent(device->context)) {
        throw SoundUnavailableError("The loopback sound device gives no context (error {:#x})",
                                    alcGetError(device->device));
    }
    std::unique_ptr<OpenAlMixer> mixer(new OpenAlMixer(std::move(device)));
    mixer->name_ = "the loopback sound device";
    return mixer;
}

OpenAlMixer::OpenAlMixer(std::unique_ptr<Device> device) : device_(std::move(device)) {
    // Sounds are heard as they are: every source sits at the listener, and stereo goes straight to the speakers.
    alListener3f(AL_POSITION, 0, 0, 0);
    alDistanceModel(AL_NONE);
}

OpenAlMixer::~OpenAlMixer() = default;

VoiceId OpenAlMixer::Start(const std::shared_ptr<const SoundData>& sound, const VoiceSettings& settings) {
    if (!sound || sound->Frames() == 0) return 0;
    const ALuint buffer = device_->BufferOf(sound);
    if (buffer == 0) return 0;
    Voice voice{0, sound, false};
    alGetError();
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) {
        // Every source of the device is in use; collect the ended ones and try once more.
        device_->Collect();
        alGenSources(1, &voice.source);
        if (alGetError() != AL_NO_ERROR) return 0;
    }
    alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice.source, AL_POSITION, 0, 0, 0);
    alSourcei(voice.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    const VoiceId id = ++device_->last;
    device_->voices[id] = voice;
    Change(id, settings);
    // Under the listener's pause it starts when the pause ends.
    if (!device_->allPaused) alSourcePlay(voice.source);
    return id;
}

void OpenAlMixer::Change(VoiceId id, const VoiceSettings& settings) {
    const Voice* voice = device_->Find(id);
    if (!voice) return;
    alSourcef(voice->source, AL_GAIN, Gain(settings.volume));
    alSourcef(voice->source, AL_PITCH, std::max(settings.pitch, 1.0F / 64));
    alSourcei(voice->source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlMixer::SetPaused(VoiceId id, bool paused) {
    const auto found = device_->voices.find(id);
    if (found == device_->voices.end()) return;
    Voice& voice = found->second;
    voice.paused = paused;
    if (paused) {
        alSourcePause(voice.source);
    } else if (!device_->allPaused) {
        alSourcePlay(voice.source);
    }
}

void OpenAlMixer::Stop(VoiceId id) {
    const auto found = device_->voices.find(id);
    if (found == device_->voices.end()) return;
    alSourceStop(found->second.source);
    alDeleteSources(1, &found->second.source);
    device_->voices.erase(found);
}

bool OpenAlMixer::IsAlive(VoiceId id) const {
    const Voice* voice = device_->Find(id);
    return voice && device_->Alive(*voice);
}

double OpenAlMixer::Position(VoiceId id) const {
    const Voice* voice = device_->Find(id);
    if (!voice) return 0;
    ALfloat seconds = 0;
    alGetSourcef(voice->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlMixer::SetMasterVolume(float volume) {
    alListenerf(AL_GAIN, Gain(volume));
}

void OpenAlMixer::SetAllPaused(bool paused) {
    if (device_->allPaused == paused) return;
    device_->allPaused = paused;
    for (const auto& [id, voice] : device_->voices) {
        if (voice.paused) continue;
        if (paused && device_->State(voice) == AL_PLAYING) alSourcePause(voice.source);
        if (!paused && (device_->State(voice) == AL_PAUSED || device_->State(voice) == AL_INITIAL)) {
            alSourcePlay(voice.source);
        }
    }
}

void OpenAlMixer::Step(float) {
    device_->Collect();
}

std::vector<float> OpenAlMixer::Render(int frames) {
    if (!device_->loopback) throw InvalidOperationError("Only the loopback sound device renders on request");
    if (frames < 0) throw ArgumentError("Cannot render {} frames", frames);
    std::vector<float> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(device_->channels));
    alcRenderSamplesSOFT(device_->device, samples.data(), frames);
    return samples;
}

void OpenSound() {
    try {
        std::shared_ptr<OpenAlMixer> mixer = OpenAlMixer::OpenDevice();
        Log::Info("Playing sound on {}", mixer->Name());
        Audio::SetOutput(std::move(mixer));
        Application::AtShutdown([] { Audio::SetOutput(nullptr); });
    } catch (const SoundUnavailableError& error) {
        Log::Warning("{}: the game plays on without sound.", error.what());
    }
}

} // namespace Engine
