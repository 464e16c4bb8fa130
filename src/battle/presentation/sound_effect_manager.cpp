/*
 * Fades audio sources in and out, with one tracked routine per source, and limits how many share a
 * name. `audios` lists the sources by name in order of start, `audioSources` remembers the volume
 * of each, and `routines_` holds the running fades. A source pushed out of `audios` stays in
 * `audioSources`, because its fade-out checks `Owns` around each frame and gives up once the entry
 * is gone.
 */
#include "battle/presentation/sound_effect_manager.h"

#include "battle/comb.h"
#include "battle/settings.h"
#include "engine/base/names.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

#include <algorithm>

namespace pell::ruk {

std::optional<std::string> SoundEffectManager::SoundName(const Comb& comb) {
    const Engine::Ref<CombSetting> setting = Setting::LoadCombSetting(comb.combType);
    if (!setting) return std::nullopt;
    return Engine::EnumName(setting->weaponType);
}

void SoundEffectManager::PlaySoundEffect(Comb& comb) {
    const std::optional<std::string> name = SoundName(comb);
    const Engine::Ref<Engine::AudioSource> source = comb.GetComponent<Engine::AudioSource>();
    if (name && source) PlaySoundEffect(*name, source);
}

void SoundEffectManager::PlaySoundEffect(std::string_view name, const Engine::Ref<Engine::AudioSource>& source) {
    if (!source) return;
    auto list = audios.find(name);
    if (list == audios.end())
        list = audios.emplace(std::string(name), std::vector<Engine::Ref<Engine::AudioSource>>{}).first;
    std::vector<Engine::Ref<Engine::AudioSource>>& sources = list->second;
    // Dead references go first, so that they don't count towards the limit and `StartFade` can
    // dereference the one at the front.
    ForgetDestroyed(sources);
    if (sources.size() >= kSourcesPerName) {
        const Engine::Ref<Engine::AudioSource> oldest = sources.front();
        sources.erase(sources.begin());
        StartFade(oldest, StopAudio(oldest));
    }
    if (const auto present = std::ranges::find(sources, source); present != sources.end()) {
        source->Stop();
        sources.erase(present);
    }
    sources.push_back(source);
    // An existing entry is left alone: a source of volume 0.8 that is restarted at 0.4 in mid-fade
    // keeps 0.8. The entry must be there before the fade starts, which looks for it.
    audioSources.try_emplace(source.Get(), Owned{source, source->Volume()});
    StartFade(source, PlayAudio(source));
}

void SoundEffectManager::OnCombDestroy(Comb& comb) {
    const Engine::Ref<Engine::AudioSource> source = comb.GetComponent<Engine::AudioSource>();
    if (!source) return;
    if (const std::optional<std::string> name = SoundName(comb)) OnAudioDestroy(*name, source);
}

void SoundEffectManager::OnAudioDestroy(std::string_view name, const Engine::Ref<Engine::AudioSource>& source) {
    if (name.empty() || !source) return;
    if (const auto list = audios.find(name); list != audios.end()) {
        if (const auto present = std::ranges::find(list->second, source); present != list->second.end()) {
            StopFade(*source);
            list->second.erase(present);
        }
    }
    // A fade that still runs for it ends at its next step without touching it.
    audioSources.erase(source.Get());
}

std::vector<Engine::Ref<Engine::AudioSource>> SoundEffectManager::Sources(std::string_view name) const {
    const auto list = audios.find(name);
    return list == audios.end() ? std::vector<Engine::Ref<Engine::AudioSource>>{} : list->second;
}

// A source whose object went away without a word leaves the list, and the registry, before it could be evicted.
void SoundEffectManager::ForgetDestroyed(std::vector<Engine::Ref<Engine::AudioSource>>& sources) {
    std::erase_if(sources, [](const Engine::Ref<Engine::AudioSource>& source) { return !source; });
    std::erase_if(audioSources, [](const auto& entry) { return !entry.second.source; });
    // Comes after the registry is pruned, since it drops the handles whose key is no longer found
    // there. The keys are only compared as addresses, so they may belong to destroyed sources.
    std::erase_if(routines_, [this](const auto& entry) { return !audioSources.contains(entry.first); });
}

void SoundEffectManager::StartFade(const Engine::Ref<Engine::AudioSource>& source, Engine::Routine routine) {
    // Two fades on one source would both write its volume, so the old one stops before the new one
    // starts.
    StopFade(*source);
    routines_[source.Get()] = StartRoutine(std::move(routine));
}

void SoundEffectManager::StopFade(const Engine::AudioSource& source) {
    if (const auto running = routines_.find(&source); running != routines_.end()) {
        running->second.Stop();
        routines_.erase(running);
    }
}

float SoundEffectManager::OwnVolume(const Engine::AudioSource& source) const {
    const auto owned = audioSources.find(&source);
    return owned == audioSources.end() ? source.Volume() : owned->second.volume;
}

// A fade goes to and from the source's own volume, never the one that an interrupted fade left behind; else a source
// restarted in mid-fade would come back quieter each time.
Engine::Routine SoundEffectManager::PlayAudio(Engine::Ref<Engine::AudioSource> source) {
    const float volume = OwnVolume(*source);
    // A volume of 0.8 gives a rate of 4 per second, so a frame of 0.05 s adds 0.2.
    const float rate = volume / kFadeTime;
    source->SetVolume(0);
    source->Play();
    while (source && Owns(source.Get()) && source->Volume() < volume) {
        co_await Engine::NextFrame{};
        // The source or its entry may have gone during the wait, so both are checked again before
        // the source is touched.
        if (!source || !Owns(source.Get())) co_return;
        source->SetVolume(source->Volume() + rate * Engine::Time::DeltaTime());
    }
    if (!source || !Owns(source.Get())) co_return;
    // The last step can overshoot, so the volume is set exactly.
    source->SetVolume(volume);
    routines_.erase(source.Get());
}

Engine::Routine SoundEffectManager::StopAudio(Engine::Ref<Engine::AudioSource> source) {
    const float volume = OwnVolume(*source);
    // The rate follows the source's own volume, not the present one: a source caught at half
    // volume is silent after 0.1 s.
    const float rate = volume / kFadeTime;
    while (source && Owns(source.Get()) && source->Volume() > 0) {
        co_await Engine::NextFrame{};
        if (!source || !Owns(source.Get())) co_return;
        source->SetVolume(source->Volume() - rate * Engine::Time::DeltaTime());
    }
    if (!source || !Owns(source.Get())) co_return;
    // The source is left at its own volume, ready for a later play, rather than at 0.
    source->SetVolume(volume);
    source->Stop();
    routines_.erase(source.Get());
}

} // namespace pell::ruk
