#pragma once

#include "battle/presentation_seams.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene_component.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pell::ruk {

/// Plays named sound effects on audio sources that belong to other scene objects: the weapon sounds of combs, named
/// after their weapon type, and the "bigskill" sound of blasts. Each name keeps at most its two newest sources; a
/// source fades in over 0.2 s when it starts and out over 0.2 s when a newer one pushes it out. The manager owns its
/// registry of sources, which a source leaves when its owner goes away. Main thread only.
class SoundEffectManager final : public Engine::SceneComponent, public ICombSounds {
public:
    /// Seconds of a fade in or out.
    static constexpr float kFadeTime = 0.2F;
    /// Sources kept per name.
    static constexpr std::size_t kSourcesPerName = 2;

    /// The comb's sound, named after the weapon type of its comb setting, on the comb's own audio source.
    void PlaySoundEffect(Comb& comb) override;

    /// Starts `source` under `name`, pushing out the oldest one of that name when two play already.
    void PlaySoundEffect(std::string_view name, const Engine::Ref<Engine::AudioSource>& source);

    void OnCombDestroy(Comb& comb) override;

    /// Forgets a source whose owner is going away; nothing for an empty name.
    void OnAudioDestroy(std::string_view name, const Engine::Ref<Engine::AudioSource>& source);

    /// The sources tracked under `name`, oldest first.
    std::vector<Engine::Ref<Engine::AudioSource>> Sources(std::string_view name) const;

    /// Whether the registry holds `source`, which may be gone by now.
    bool Owns(const Engine::AudioSource* source) const { return audioSources.contains(source); }

    /// The sound name of a comb: the member name of its setting's weapon type, or nothing without a setting.
    static std::optional<std::string> SoundName(const Comb& comb);

private:
    /// A source of the registry, with the volume it had when it joined, which every fade returns to.
    struct Owned {
        Engine::Ref<Engine::AudioSource> source;
        float volume = 1;
    };

    void ForgetDestroyed(std::vector<Engine::Ref<Engine::AudioSource>>& sources);
    void StartFade(const Engine::Ref<Engine::AudioSource>& source, Engine::Routine routine);
    void StopFade(const Engine::AudioSource& source);
    float OwnVolume(const Engine::AudioSource& source) const;

    Engine::Routine PlayAudio(Engine::Ref<Engine::AudioSource> source);
    Engine::Routine StopAudio(Engine::Ref<Engine::AudioSource> source);

    std::map<std::string, std::vector<Engine::Ref<Engine::AudioSource>>, std::less<>> audios;
    std::map<const Engine::AudioSource*, Engine::RoutineHandle> routines_;
    std::map<const Engine::AudioSource*, Owned> audioSources;
};

} // namespace pell::ruk
