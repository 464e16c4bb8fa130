/*
 * Turns what a unit is doing into the frame its skinned figure shows. The first system picks a
 * state, the second runs the clock and uses the state's number as the clip index, and the third
 * converts clip and clock into the value the shader reads. They communicate only through
 * components, so the clock has to be advanced or reset before the frame is computed from it.
 */
#include "battle/systems/animation_systems.h"

#include "battle/components/components.h"
#include "battle/weapon_util.h"
#include "engine/ecs/world.h"

#include <cmath>

namespace pell::ruk::systems {
namespace {

using namespace components;

/// A unit moved when its squared speed is at least this.
constexpr float kMovingSpeedSq = 0.0001F;
/// Seconds over which a walking clip plays whole.
constexpr float kWalkClipSeconds = 0.5F;

GameUnitStateType StateOf(bool dead, const Weapon& weapon, const Velocity& velocity) {
    // The order of the tests is the priority: a dead unit shows death even in mid-attack, and an
    // attacking unit shows the attack even while it moves.
    if (dead) return GameUnitStateType::kDeath;
    if (utils::WeaponUtil::IsAttacking(weapon)) return GameUnitStateType::kAttack;
    // Comparing squares avoids a square root; the threshold corresponds to a speed of 0.01.
    if (glm::dot(velocity.prevValue, velocity.prevValue) >= kMovingSpeedSq) return GameUnitStateType::kWalk;
    return GameUnitStateType::kIdel;
}

/// The frame that a clip shows after `time` seconds of its clock.
int FrameOf(const GPUSkinningClipInfo& clip, const AnimationTime& clock) {
    // A positive `clamp` is the number of seconds in which the whole clip must play. A clip of 1 s
    // at 30 fps with a clamp of 0.5 runs at speed 2, so a clock of 0.25 gives t = 0.5 and frame
    // 15. Otherwise the clip runs at its own speed.
    const float speed = clock.clamp > 0 ? clip.clipLength / clock.clamp : 1;
    const float t = clock.value * speed;
    const float fps = static_cast<float>(clip.clipFPS);
    if (clip.wrapMode != GPUSkinningWrapMode::Once || t < clip.clipLength) {
        return Engine::ToInt(std::fmod(t * fps, clip.clipLength * fps));
    }
    // A clip that plays once holds its last frame.
    return Engine::ToInt(clip.clipLength * fps) - 1;
}

} // namespace

void UpdateUnitStateSystem::OnCreate() {
    units_ = RegisterQuery(Engine::QueryDescription().All<GameUnitState, Velocity, Weapon>());
}

void UpdateUnitStateSystem::OnUpdate() {
    units_.ParallelForEachSlice([](const Engine::Slice& slice) {
        GameUnitState* states = slice.RequiredColumn<GameUnitState>();
        const Velocity* velocities = slice.RequiredColumn<Velocity>();
        const Weapon* weapons = slice.RequiredColumn<Weapon>();
        // `Death` is looked up once because all rows of a slice have the same component set.
        const bool dead = slice.Has<Death>();
        for (int row = 0; row < slice.Count(); ++row) {
            states[row].value = StateOf(dead, weapons[row], velocities[row]);
        }
    });
}

void UpdateAnimationSystem::OnCreate() {
    clocks_ = RegisterQuery(Engine::QueryDescription().All<AnimationTime>());
    clips_ = RegisterQuery(Engine::QueryDescription().All<AnimationTime, ClipIndex, GameUnitState, Weapon, Velocity>());
}

void UpdateAnimationSystem::OnUpdate() {
    const float dt = DeltaTime();
    // The clocks advance before the clips are checked, so a clip that switches below starts at
    // exactly 0, not at `dt`.
    clocks_.ParallelForEach([dt](AnimationTime& clock) { clock.value += dt; });
    clips_.ParallelForEach([](AnimationTime& clock, ClipIndex& clip, const GameUnitState& state, const Weapon& weapon) {
        const int wanted = static_cast<int>(state.value);
        if (clip.value != wanted) {
            // The new clip starts from its beginning, at its own speed, in this frame.
            clip.value = wanted;
            // The -1 turns stretching off; the walk or attack length is set from the next update
            // on, if the state holds.
            clock = AnimationTime{0, -1};
        } else if (state.value == GameUnitStateType::kWalk) {
            clock.clamp = kWalkClipSeconds;
        } else if (state.value == GameUnitStateType::kAttack) {
            clock.clamp = weapon.attackAllTime;
        }
    });
}

void UpdateMaterialPropertySystem::OnCreate() {
    skinned_ = RegisterQuery(
        Engine::QueryDescription().All<GPUSkinMaterialProperty, ClipIndex, AnimationTime, GPUSkinningClipInfo>());
}

void UpdateMaterialPropertySystem::OnUpdate() {
    skinned_.ParallelForEach([](GPUSkinMaterialProperty& property, const ClipIndex& index, const AnimationTime& clock,
                                Engine::Buffer<GPUSkinningClipInfo> clips) {
        // An index outside the buffer falls back to clip 0. The state's number is the index, so
        // the clips must lie in the order of `GameUnitStateType`.
        const int k = index.value >= 0 && index.value < clips.Length() ? index.value : 0;
        // Clip 0, idle, shows its first frame whatever the clock.
        if (k == 0 || clips.Empty()) {
            property.value = {};
            return;
        }
        const GPUSkinningClipInfo& clip = clips[k];
        property.value = {static_cast<float>(FrameOf(clip, clock)), static_cast<float>(clip.pixelSegmentation), 0, 0};
    });
}

} // namespace pell::ruk::systems
