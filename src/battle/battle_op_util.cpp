/*
 * Gives scripts static calls for pausing, placing props and fences, moving the camera and reading
 * what a level unlocks. Most of them pass through the current Battle, and those that use
 * RequiredInstance throw when there is none. GetUnlockedMonsters reads a level template instead
 * and so works outside a battle.
 */
#include "battle/battle_op_util.h"

#include "battle/area_util.h"
#include "battle/battle.h"
#include "battle/components/fence_authoring.h"
#include "battle/random_factory.h"
#include "battle/required_component.h"
#include "engine/ecs/conversion.h"
#include "engine/ecs/world.h"
#include "engine/input/vibration.h"

namespace pell::ruk::utils {
namespace {

/// How deep a fence reaches towards the base centre.
constexpr float kFenceDepth = 0.1F;

} // namespace

void BattleOpUtil::PauseGame() {
    Battle::RequiredInstance().SetPause(true);
}

void BattleOpUtil::ResumeGame() {
    Battle::RequiredInstance().SetPause(false);
}

void BattleOpUtil::SetCameraGestureEnabled(bool /*enabled*/) {}

void BattleOpUtil::Vibrate() {
    Engine::Vibration::Vibrate();
}

// An object that already has the marker keeps it, so asking twice adds no second one.
void BattleOpUtil::ConvertToEntity(const Engine::Ref<Engine::SceneObject>& go) {
    (*go).GetOrAddComponent<Engine::ConversionMarker>();
}

void BattleOpUtil::PlaceProp(int areaId, const Engine::Ref<Engine::SceneObject>& go) {
    // The area id is written before the object is marked, so it is in place when the conversion
    // happens.
    ruk::Detail::RequiredComponent<CombPropAuthoring>(go).soldierArrayId = areaId;
    ConvertToEntity(go);
}

void BattleOpUtil::PlaceFence(int areaId, const Engine::Ref<Engine::SceneObject>& go, Vector3 pos) {
    const AreaUtil::Area& area = AreaUtil::GetArea(areaId);
    const Vector3 center = AreaUtil::GetAreaCenterPos(pos);
    const Vector3 middle = (area.v1 + area.v2) / 2.0F;
    // The fence lies as far out as the given area centre, as a share of the distance to the middle
    // of the outer edge. Lengths 5 and 10 give 0.5, which puts both ends halfway along v1 and v2.
    // The clamp keeps the fence from going beyond that edge.
    const float t = std::clamp(glm::length(center) / glm::length(middle), 0.0F, 1.0F);
    const Vector3 p1 = area.v1 * t;
    const Vector3 p2 = area.v2 * t;
    auto& fence = ruk::Detail::RequiredComponent<FenceAuthoring>(go);
    // The corners go round the strip: outer and inner on the first side, then inner and outer on
    // the second. Another order would make the sides cross.
    fence.v1 = p1;
    fence.v2 = p1 - kFenceDepth * glm::normalize(area.v1);
    fence.v3 = p2 - kFenceDepth * glm::normalize(area.v2);
    fence.v4 = p2;
}

void BattleOpUtil::RotateCamera(Vector3 axis, float angle) {
    if (ICameraMover* mover = Battle::RequiredInstance().CameraMover()) mover->Rotate(axis, angle, true);
}

void BattleOpUtil::TranslateCamera(Vector3 velocity) {
    if (ICameraMover* mover = Battle::RequiredInstance().CameraMover()) mover->Translate(velocity);
}

Engine::List<Engine::Ref<CombSetting>> BattleOpUtil::GetUnlockedCombSetting() {
    const LevelInfo& level = *Battle::RequiredInstance().LevelInfo();
    auto settings = Engine::List<Engine::Ref<CombSetting>>::New();
    for (const std::shared_ptr<UnlockedCombInfo>& entry : level.unlockedCombs) {
        const UnlockedCombInfo& unlocked = ruk::Detail::Deref(entry);
        // A level without player soldiers leaves those combs out of the list, even when they are
        // unlocked.
        if (!level.playerCanSpawnSoldier && CombTypeHelp::IsSoldier(unlocked.combType)) continue;
        const Engine::Ref<CombSetting> setting = Setting::LoadCombSetting(unlocked.combType);
        // Works on a copy, so the level's own value below does not change the loaded setting.
        auto copy = Engine::Make<CombSetting>(*setting);
        // A negative value keeps the one from the setting, while 0 counts as a real value and
        // replaces it.
        if (unlocked.combOpCd >= 0) copy->combOpCd = unlocked.combOpCd;
        settings.Add(std::move(copy));
    }
    return settings;
}

Engine::List<CombType> BattleOpUtil::GetUnlockedMonsters(int levelId) {
    const Engine::Ref<Engine::SceneObject> prefab = Battle::GetLevelPrefab(levelId);
    if (!prefab) throw Engine::NullReferenceError("There is no template of level {}", levelId);
    auto monsters = Engine::List<CombType>::New();
    for (const SoldierType kind : ruk::Detail::RequiredComponent<LevelInfo>(prefab).unlockedMonsters) {
        // The cast keeps the number, so a monster must have the same value in both enums.
        monsters.Add(static_cast<CombType>(kind));
    }
    return monsters;
}

Vector3 BattleOpUtil::ScreenPos2BattleWorldPos(Vector2 screenPos) {
    const Engine::Ref<Battle>& battle = Battle::Instance();
    const Engine::Ref<Engine::Camera> camera = battle ? battle->GetCamera() : Battle::EngineMainCamera();
    if (!camera) return {};
    const Engine::Ray ray = camera->RayThroughScreen(screenPos);
    // The ground is the plane y = 0; a ray along it or away from it misses.
    if (ray.direction.y == 0) return {};
    // From a height of 20 with a direction of -0.5 in y, the distance is 40. A negative distance
    // means the ground lies behind the ray, and the result is the zero vector, just as for a hit
    // at the origin.
    const float distance = -ray.origin.y / ray.direction.y;
    return distance < 0 ? Vector3{} : ray.GetPoint(distance);
}

Vector3 BattleOpUtil::BattlePos2ScreenPos(Vector3 pos) {
    // Asks for the engine's main camera directly, so it works without a Battle.
    const Engine::Ref<Engine::Camera> camera = Battle::EngineMainCamera();
    return camera ? camera->WorldToScreen(pos) : Vector3{};
}

} // namespace pell::ruk::utils
