#pragma once

#include "battle/battle_types.h"
#include "battle/hp.h"
#include "engine/ecs/entity.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"

#include <array>

namespace pell::ruk {

/// A building on the small hex grid of the player base: the scene object that ties a cell, an army and an entity
/// together, colours its pedestal by area, turns its soldier figure outwards and forwards hit points to its bar. The
/// battle systems drive its clock and hit points and remove it when its entity dies. Main thread only.
class Comb : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<Comb> comb);

    /// The pedestal colour of each area: entry k - 1 for army k.
    static inline std::array<Engine::Color, 6> colors{
        Engine::Color{48 / 255.0F, 48 / 255.0F, 48 / 255.0F, 1}, Engine::Color{0, 0, 0, 1},
        Engine::Color{48 / 255.0F, 48 / 255.0F, 48 / 255.0F, 1}, Engine::Color{0, 0, 0, 1},
        Engine::Color{48 / 255.0F, 48 / 255.0F, 48 / 255.0F, 1}, Engine::Color{0, 0, 0, 1},
    };

    static constexpr std::string_view kColorProperty = "_Terrain_Color";

    /// Turns the soldier figure of a barracks outwards along its area's axis, then refreshes colour and marker.
    void LookAt();

    void ChangeColor(Engine::Color color);

    /// The colour of its army, for armies 1 to 6 and a pedestal. Throws `IndexError` above 6.
    void ResetColor();

    bool IsSoldier() const { return CombTypeHelp::IsSoldier(combType); }

    /// Shows "HP/Energy", an element of the bar's canvas, rising over the bar for half a second; nothing happens
    /// without it.
    void ShowGainEnergy();

    /// Through the battle's sounds, when the comb has a sound of its own.
    void PlaySoundEffect();

    float totalHp() const { return (*hp).totalHp; }
    void SetTotalHp(float value) { (*hp).totalHp = value; }
    float Hp() const { return (*hp).Hp(); }
    void SetHp(float value) { (*hp).SetHp(value); }

    CombType combType = CombType::kNone;
    /// The small-grid cell, set when the comb is placed.
    Engine::Vector2Int position{};
    /// Set when its "CombEntity" child becomes an entity.
    Engine::Entity entity{};
    /// The area 1 to 6 of its army.
    int soldierArrayId = 0;
    bool isEnhanced = false;
    /// Seconds: the clock of its energy and spawn cycles.
    float time = 0;
    /// The renderer of "pedestal/pedestal (2)", which takes the tint; nothing when the template has none.
    Engine::Ref<Engine::SceneRenderer> meshRenderer;
    /// "pedestal/energy", the enhancement marker.
    Engine::Ref<Engine::Transform> enhanceTrans;
    Engine::Ref<ruk::HP> hp;

protected:
    void OnStart() override;
    void OnDestroy() override;
};

/// A barracks: it counts the soldiers of its spawn cycle.
class SoldierComb : public Comb {
public:
    static void Describe(Engine::Description<SoldierComb> comb);

    int spawnedCount = 0;
};

class LaserTowerComb : public Comb {
public:
    static void Describe(Engine::Description<LaserTowerComb> comb);

    /// Authored; nothing reads it.
    float attackLength = 0;
};

/// A tower whose weapon part turns towards what it fires at.
class WeaponDirectionComb : public Comb {
public:
    static void Describe(Engine::Description<WeaponDirectionComb> comb);

    /// Turns `directionGo` towards `target`, held at its own height, over `duration` seconds of the comb's clock,
    /// which starts again at 0; it ends looking exactly at the target.
    void LookAt(Engine::Vector3 target, float duration);
    using Comb::LookAt;

    Engine::Ref<Engine::SceneObject> directionGo;

private:
    Engine::Routine Turn(Engine::Vector3 target, float duration);

    Engine::RoutineHandle turning_;
};

/// Makes the battle controller, the comb kinds, the hit-point bar and the effects known by name, for scenes and
/// templates.
void RegisterBattleSceneTypes();

} // namespace pell::ruk
