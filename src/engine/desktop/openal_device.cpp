/*
 * Plays audio clips through OpenAL, either on the system's output or on a loopback device that the
 * program reads in blocks of samples. Callers hold plain voice numbers, which one table in the
 * shared state maps to OpenAL sources; a second table maps clip ids to the buffers with their
 * samples. Opening makes a context current, and the later al calls depend on it. Playing a voice
 * fetches or fills the clip's buffer, attaches it to the source and drops buffers no longer
 * needed. Positions and directions cross into OpenAL with z negated.
 */
#include "engine/desktop/openal_device.h"

#include "engine/audio/audio_clip.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <map>
#include <string>

namespace Engine {
namespace {

struct Buffer {
    Ref<AudioClip> clip; ///< Held so that the clip's number is not taken by another while the buffer lives.
    ALuint name = 0;
};

/// The loopback functions of the extension, looked up at run time as OpenAL asks.
struct Loopback {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

} // namespace

// Owns the device, the context and the OpenAL names, so an opening that throws halfway still gives
// back what it had acquired.
struct OpenAlDevice::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    Loopback loopback;
    bool isLoopback = false;
    std::map<int, ALuint> sources;
    std::map<int, Buffer> buffers; ///< By clip.
    int next = 1;

    // The order matters: al calls need a current context, a buffer cannot be deleted while a
    // source uses it, and a device closes only after its contexts are destroyed.
    ~State() {
        if (context) {
            alcMakeContextCurrent(context);
            for (const auto& [voice, source] : sources) alDeleteSources(1, &source);
            for (const auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.name);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    void Begin(const ALCint* attributes) {
        // Stored before the check, so that the destructor also destroys a context that was made
        // but could not be made current.
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context))
            throw AudioUnavailableError("No sound: OpenAL makes no context");
    }

    /// The buffer of a clip, made on first use; buffers of clips that only this table holds are let go.
    ALuint BufferOf(const AudioClip& clip) {
        // An entry survives if it is the clip asked for, if something else holds the clip, or if a
        // source still has its buffer attached.
        std::erase_if(buffers, [&](auto& entry) {
            if (entry.first == clip.InstanceId()) return false;
            // One reference is the table's own, so a count of 1 means that nobody else holds the
            // clip.
            if (entry.second.clip && entry.second.clip->ReferenceCount() > 1) return false;
            for (auto& [voice, source] : sources) {
                ALint attached = 0;
                alGetSourcei(source, AL_BUFFER, &attached);
                // A source without a buffer reports 0, which matches no generated name.
                if (static_cast<ALuint>(attached) == entry.second.name) return false;
            }
            alDeleteBuffers(1, &entry.second.name);
            return true;
        });
        Buffer& buffer = buffers[clip.InstanceId()];
        // A zero name marks an entry that the lookup has just created; later plays of the clip
        // skip the upload.
        if (buffer.name == 0) {
            alGenBuffers(1, &buffer.name);
            const ALenum format = clip.Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
            // The size is in bytes: 88200 samples make 176400. OpenAL copies the data during the
            // call.
            alBufferData(buffer.name, format, clip.Samples().data(),
                         static_cast<ALsizei>(clip.Samples().size() * sizeof(std::int16_t)), clip.Frequency());
            buffer.clip = const_cast<AudioClip*>(&clip);
        }
        return buffer.name;
    }
};

OpenAlDevice::OpenAlDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

OpenAlDevice::~OpenAlDevice() = default;

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open() {
    auto state = std::make_unique<State>();
    state->device = alcOpenDevice(nullptr);
    if (!state->device) throw AudioUnavailableError("No sound: OpenAL finds no output device");
    state->Begin(nullptr);
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(state)));
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int frequency) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        throw AudioUnavailableError("No loopback sound: OpenAL lacks ALC_SOFT_loopback");
    }
    auto state = std::make_unique<State>();
    state->isLoopback = true;
    state->loopback.open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    state->loopback.render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!state->loopback.open || !state->loopback.render) throw AudioUnavailableError("No loopback sound functions");
    state->device = state->loopback.open(nullptr);
    if (!state->device) throw AudioUnavailableError("No loopback sound device");
    // Stereo shorts here must agree with RenderSamples, which reserves two 16-bit values per
    // frame.
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, frequency, 0};
    state->Begin(attributes);
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(state)));
}

std::string OpenAlDevice::Name() const {
    const ALCchar* name = alcGetString(state_->device, ALC_DEVICE_SPECIFIER);
    return std::string("OpenAL: ") + (name ? name : "unnamed");
}

unsigned OpenAlDevice::Source(int voice) const {
    const auto found = state_->sources.find(voice);
    if (found == state_->sources.end()) throw ArgumentError("There is no voice {}", voice);
    return found->second;
}

int OpenAlDevice::NewVoice() {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) throw InvalidOperationError("OpenAL gives no more sources");
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Numbers count up from 1 and are not handed out again after a voice is deleted.
    const int voice = state_->next++;
    state_->sources[voice] = source;
    return voice;
}

// An unknown voice is ignored here, whereas the other calls throw through Source. The clip's
// buffer stays until a later Play sweeps it out.
void OpenAlDevice::DeleteVoice(int voice) {
    const auto found = state_->sources.find(voice);
    if (found == state_->sources.end()) return;
    alSourceStop(found->second);
    alDeleteSources(1, &found->second);
    state_->sources.erase(found);
}

void OpenAlDevice::Play(int voice, const AudioClip& clip, float offset) {
    const ALuint source = Source(voice);
    // OpenAL refuses a new buffer on a playing or paused source. The old buffer is still attached
    // during the sweep in BufferOf, so it outlasts this call.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(state_->BufferOf(clip)));
    alSourcef(source, AL_SEC_OFFSET, offset);
    alSourcePlay(source);
}

void OpenAlDevice::Stop(int voice) {
    alSourceStop(Source(voice));
}

void OpenAlDevice::Pause(int voice) {
    const ALuint source = Source(voice);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(source);
}

void OpenAlDevice::Resume(int voice) {
    const ALuint source = Source(voice);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Only a paused source is played, since alSourcePlay would restart a playing or stopped one
    // from the beginning.
    if (state == AL_PAUSED) alSourcePlay(source);
}

// False for a paused voice as well as for a stopped one.
bool OpenAlDevice::IsPlaying(int voice) const {
    ALint state = 0;
    alGetSourcei(Source(voice), AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float OpenAlDevice::Offset(int voice) const {
    ALfloat offset = 0;
    alGetSourcef(Source(voice), AL_SEC_OFFSET, &offset);
    return offset;
}

void OpenAlDevice::SetVolume(int voice, float volume) {
    alSourcef(Source(voice), AL_GAIN, volume);
}

void OpenAlDevice::SetPitch(int voice, float pitch) {
    // OpenAL takes no pitch of 0; a pitch that small is silence in effect.
    alSourcef(Source(voice), AL_PITCH, std::max(pitch, 0.01F));
}

void OpenAlDevice::SetLoop(int voice, bool loop) {
    alSourcei(Source(voice), AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// A voice that is not spatial sits at the origin relative to the listener, so it follows the
// listener; a spatial one at (1, 2, 3) goes to (1, 2, -3) in world space.
void OpenAlDevice::SetPlace(int voice, bool spatial, Vector3 position) {
    const ALuint source = Source(voice);
    alSourcei(source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    // OpenAL's world is right-handed, ours left-handed: z turns round.
    const Vector3 at = spatial ? Vector3(position.x, position.y, -position.z) : Vector3{};
    alSource3f(source, AL_POSITION, at.x, at.y, at.z);
}

void OpenAlDevice::SetListener(Vector3 position, Quaternion rotation, float volume) {
    const Vector3 forward = rotation * kForward;
    const Vector3 up = rotation * kUp;
    // OpenAL expects the forward vector, then up, in one array. A forward of (0, 0, 1) becomes (0,
    // 0, -1).
    const ALfloat orientation[] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, volume);
}

std::vector<std::int16_t> OpenAlDevice::RenderSamples(int frames) {
    if (!state_->isLoopback) throw InvalidOperationError("Only a loopback device renders its sound for the program");
    // 512 frames give 1024 values; zero or negative frames give an empty result without calling
    // OpenAL.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(std::max(frames, 0)) * 2);
    if (frames > 0) state_->loopback.render(state_->device, samples.data(), frames);
    return samples;
}

} // namespace Engine
