/*
 * Holds the one mixer in use together with the master volume and pause, which outlive any single
 * mixer. Setters store the value and pass it on at once, and SetOutput hands the stored values to
 * each new mixer. The first access to this state hooks the mixer's step into the frame loop.
 */
#include "engine/audio/audio.h"

#include "engine/audio/silent_mixer.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/time.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

struct State {
    std::shared_ptr<Mixer> mixer = std::make_shared<SilentMixer>();
    int generation = 0;
    float volume = 1;
    bool paused = false;
};

State& Current() {
    static State state;
    static const bool stepped = [] {
        // The mixer is looked up at each step, so a replacement is stepped without a new hook.
        FrameLoop::On(FramePhase::Presentation) += [] { state.mixer->Step(Time::UnscaledDeltaTime()); };
        return true;
    }();
    (void)stepped;
    return state;
}

} // namespace

Mixer& Audio::Output() {
    return *Current().mixer;
}

void Audio::SetOutput(std::shared_ptr<Mixer> mixer) {
    State& state = Current();
    state.mixer = mixer ? std::move(mixer) : std::make_shared<SilentMixer>();
    ++state.generation;
    state.mixer->SetMasterVolume(state.volume);
    state.mixer->SetAllPaused(state.paused);
}

int Audio::Generation() {
    return Current().generation;
}

float AudioListener::Volume() {
    return Current().volume;
}

void AudioListener::SetVolume(float volume) {
    State& state = Current();
    // NaN would pass through clamp unchanged, so it is turned into silence first.
    state.volume = std::isnan(volume) ? 0.0F : std::clamp(volume, 0.0F, 1.0F);
    state.mixer->SetMasterVolume(state.volume);
}

bool AudioListener::Paused() {
    return Current().paused;
}

void AudioListener::SetPaused(bool paused) {
    State& state = Current();
    state.paused = paused;
    state.mixer->SetAllPaused(paused);
}

} // namespace Engine
