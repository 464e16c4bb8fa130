/*
 * Runs the scene side of a comb. At start it caches the hit-point bar, the pedestal renderer and
 * the enhancement marker, and the colour and energy methods work through these references and
 * return early when theirs is absent. Sounds and the notice of destruction go to the battle
 * controller, if there is one. A tower's turn runs as a coroutine over several frames and shares
 * the comb's `time` field, so starting a turn also restarts that clock.
 */
#include "battle/comb.h"

#include "battle/area_util.h"
#include "battle/battle.h"
#include "battle/map_base.h"
#include "battle/presentation/effect_types.h"
#include "battle/presentation/guide_and_warning_types.h"
#include "battle/presentation/scene_props.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/time.h"
#include "engine/ui/ui_tweens.h"

namespace pell::ruk {
namespace {

/// The energy marker rises to this anchored position, in this many seconds.
constexpr Engine::Vector2 kMarkerRise{0, 1.5F};
constexpr float kMarkerSeconds = 0.5F;

} // namespace

void Comb::Describe(Engine::Description<Comb> comb) {
    comb.Base<Engine::SceneComponent>()
        .Field("combType", &Comb::combType)
        .Field("position", &Comb::position)
        .Field("soldierArrayId", &Comb::soldierArrayId)
        .Field("isEnhanced", &Comb::isEnhanced)
        .Field("time", &Comb::time);
}

void SoldierComb::Describe(Engine::Description<SoldierComb> comb) {
    comb.Base<Comb>().Field("spawnedCount", &SoldierComb::spawnedCount);
}

void LaserTowerComb::Describe(Engine::Description<LaserTowerComb> comb) {
    comb.Base<Comb>().Field("attackLength", &LaserTowerComb::attackLength);
}

void WeaponDirectionComb::Describe(Engine::Description<WeaponDirectionComb> comb) {
    comb.Base<Comb>().Field("directionGo", &WeaponDirectionComb::directionGo);
}

void RegisterBattleSceneTypes() {
    Engine::RegisterTypes<Battle, BattleTest, Comb, SoldierComb, LaserTowerComb, WeaponDirectionComb, HP, MapBase>();
    RegisterBattleCameraTypes();
    RegisterGuideAndWarningTypes();
    RegisterEffectTypes();
}

void Comb::OnStart() {
    hp = GetComponent<HP>();
    LookAt();
    const Engine::Ref<Engine::SceneObject> pedestal = Owner()->FindChild("pedestal/pedestal (2)");
    meshRenderer = pedestal ? pedestal->GetComponent<Engine::SceneRenderer>() : nullptr;
    enhanceTrans = GetTransform()->Find("pedestal/energy");
}

void Comb::OnDestroy() {
    // The controller is told only while it exists, so a comb can also be destroyed after it.
    if (const Engine::Ref<Battle>& battle = Battle::Instance()) battle->OnCombDestroy(*this);
}

void Comb::LookAt() {
    if (IsSoldier()) {
        if (const Engine::Ref<Engine::Transform> soldier = GetTransform()->Find("Soldier")) {
            const Engine::Vector3 own = GetTransform()->Position();
            const Engine::Vector3 axis = utils::AreaUtil::GetAreaCenterPos(own);
            // Doubling x and z keeps the direction from the world origin but moves the point twice
            // as far out: (3, 4) becomes (6, 8). The height is the comb's own, not that of the
            // area point.
            soldier->LookAt({2 * axis.x, own.y, 2 * axis.z});
        }
    }
    ResetColor();
    if (enhanceTrans) enhanceTrans->Owner()->SetActive(isEnhanced);
}

void Comb::ChangeColor(Engine::Color color) {
    if (!meshRenderer) return;
    Engine::PropertyBlock block;
    block.SetColor(kColorProperty, color);
    meshRenderer->SetPropertyBlock(block);
}

void Comb::ResetColor() {
    // Army ids start at 1 and the table at 0, so army 3 reads entry 2. Id 0, a comb without an
    // army, keeps the colour it has.
    if (soldierArrayId < 1 || !meshRenderer) return;
    ChangeColor(Engine::At(colors, soldierArrayId - 1));
}

void Comb::ShowGainEnergy() {
    if (!hp) return;
    const Engine::Ref<Engine::Transform> found = hp->GetTransform()->Find("HP/Energy");
    const Engine::Ref<Engine::RectTransform> marker = found ? Engine::RectOf(*found->Owner()) : nullptr;
    if (!marker) return;
    // Back to the start first: an earlier rise leaves the marker at its end position, and a second
    // gain would otherwise show no movement.
    marker->SetAnchoredPosition({});
    marker->Owner()->SetActive(true);
    // A tween of a destroyed marker ends without this.
    Engine::UiTweens::AnchorPos(marker, kMarkerRise, kMarkerSeconds)->OnComplete([marker] {
        marker->Owner()->SetActive(false);
    });
}

void Comb::PlaySoundEffect() {
    // The audio source is only tested for here; the controller does the playing.
    if (!Owner()->GetComponent<Engine::AudioSource>()) return;
    if (const Engine::Ref<Battle>& battle = Battle::Instance()) battle->PlaySoundEffect(*this);
}

void WeaponDirectionComb::LookAt(Engine::Vector3 target, float duration) {
    time = 0;
    // A turn still under way must end first, or two coroutines would set the same rotation and
    // both advance the clock.
    turning_.Stop();
    turning_ = StartRoutine(Turn(target, duration));
}

Engine::Routine WeaponDirectionComb::Turn(Engine::Vector3 target, float duration) {
    const Engine::Ref<Engine::Transform> part = (*directionGo).GetTransform();
    const Engine::Vector3 from = part->Position();
    // Taking the part's own height keeps the aim level, whatever the height of the target.
    const Engine::Vector3 aim{target.x, from.y, target.z};
    const Engine::Quaternion start = part->Rotation();
    const Engine::Quaternion end = Engine::LookRotation(aim - from, Engine::kUp);
    // The turn follows the comb's clock, which the battle systems advance; it eases evenly over `duration`.
    while (duration > 0 && time < duration) {
        // The loop condition keeps the fraction below 1: 0.125 of 0.5 seconds is a quarter of the
        // turn. A duration of 0 skips the loop and with it the division.
        part->SetRotation(glm::slerp(start, end, time / duration));
        co_await Engine::NextFrame{};
        time += Engine::Time::DeltaTime();
    }
    // The last step of the loop stops short of the end, so this closes the gap; without a duration
    // it is the whole turn.
    part->LookAt(aim);
}

} // namespace pell::ruk
