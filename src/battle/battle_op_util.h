#pragma once

#include "battle/comb.h"
#include "battle/settings.h"
#include "engine/base/list.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace pell::ruk::utils {

/// What scripts do in a battle: place combs, fences and props on the player base, release skills, pause and resume,
/// move the camera, read the settings of the combs that a level unlocks, and turn screen points into battle points.
/// Static; main thread only. The operations that need the controller throw `NullReferenceError` without one.
class BattleOpUtil {
public:
    /// The number of living energy combs, counted again by the spawning system in every running frame.
    static inline int energyCount = 0;

    static void PauseGame();
    static void ResumeGame();

    /// Does nothing.
    static void SetCameraGestureEnabled(bool enabled);

    /// One pulse of the device's vibration.
    static void Vibrate();

    static Engine::List<Engine::Ref<Comb>> CreateCombList() { return Engine::List<Engine::Ref<Comb>>::New(); }
    static int GetEnergyCount() { return energyCount; }

    /// Marks the object to become an entity in the next initialization group.
    static void ConvertToEntity(const Engine::Ref<Engine::SceneObject>& go);

    /// Gives the prop its army and converts it. Throws `NullReferenceError` without its prop authoring component.
    static void PlaceProp(int areaId, const Engine::Ref<Engine::SceneObject>& go);

    /// Lays the fence's quadrilateral across area `areaId` on the hexagon around the base through `pos`, 0.1 deep on
    /// its inner side. It is not converted.
    static void PlaceFence(int areaId, const Engine::Ref<Engine::SceneObject>& go, Engine::Vector3 pos);

    /// Places a comb object on the player base: a comb on a spoke goes to either neighbouring area by a draw and may
    /// come out enhanced; it drops into place and clears the ground under it with a comb-placing skill.
    static void PlaceComb(int areaId, const Engine::Ref<Engine::SceneObject>& go);

    /// Queues a skill request with the skill input system of the default world; nothing happens without one.
    static void ReleaseSkill(components::SkillType skillType, Engine::Vector3 position, Engine::Vector3 direction,
                             int damage);
    static void ReleaseBigSkill(Engine::Vector3 position, int damage);

    static void RotateCamera(Engine::Vector3 axis, float angle);
    static void TranslateCamera(Engine::Vector3 velocity);

    /// Copies of the settings of the combs that the running level offers, in order, with the level's cool-downs.
    static Engine::List<Engine::Ref<CombSetting>> GetUnlockedCombSetting();
    static Engine::Ref<CombSetting> GetCombSetting(CombType combType) { return Setting::LoadCombSetting(combType); }
    static Engine::Ref<GlobalSetting> GetGlobalSetting() { return Setting::LoadGlobalSetting(); }

    /// The monster kinds of a level, read from its template, by the numbers of the comb kinds. Throws
    /// `NullReferenceError` for a level without a template.
    static Engine::List<CombType> GetUnlockedMonsters(int levelId);

    /// The point of the ground y = 0 under a screen point, seen by the battle's camera; zero when the ray misses it.
    static Engine::Vector3 ScreenPos2BattleWorldPos(Engine::Vector2 screenPos);

    /// The screen point of a world point, seen by the engine's main camera; zero without a camera.
    static Engine::Vector3 BattlePos2ScreenPos(Engine::Vector3 pos);

    // Interface positions go through the camera of the interface root, and need one: `NullReferenceError` without
    // it. A transform that must be a rectangle and is not is an `InvalidCastError`.

    /// The screen point of the middle of a rectangle.
    static Engine::Vector2 UIToScreenPosition(const Engine::Ref<Engine::Transform>& trans);

    /// A screen point as a point of the rectangle of the transform's parent, which must be one.
    static Engine::Vector2 ScreenPosToLocalPosition(Engine::Vector2 pos, const Engine::Ref<Engine::Transform>& trans);

    /// Where the middle of one rectangle lies in the parent of another.
    static Engine::Vector2 UIConvertToOtherLocalPosition(const Engine::Ref<Engine::Transform>& trans,
                                                         const Engine::Ref<Engine::Transform>& other);

    /// Moves the anchored position of the rectangle to `pos` over `duration` seconds, then calls `action` unless it
    /// is null or the rectangle was destroyed first.
    static void DOMoveTo(const Engine::Ref<Engine::Transform>& trans, Engine::Vector2 pos, float duration,
                         Engine::Action action);

    /// Types `str` into the text over `duration` seconds, markup tags whole, then calls `action` as `DOMoveTo` does.
    static void DOText(const Engine::Ref<Engine::Text>& text, std::string str, float duration, Engine::Action action);
};

} // namespace pell::ruk::utils
