/*
 * Tests the chain from a unit's condition to the values its material shows. One system picks a
 * state from death, weapon clock and last velocity; two more turn the state into a clip index and
 * then into a frame and the clip's first row. The animation fixture runs those two together and
 * sets the state by hand, so neither half depends on the other here.
 */
#include "battle/systems/animation_systems.h"
#include "combat_world.h"

#include <gmock/gmock.h>

namespace pell::ruk::systems {
namespace {

using namespace components;
using Engine::Entity;
using Engine::Vector3;
using Engine::Vector4;

TEST(UpdateUnitStateSystem, TakesDeathThenTheAttackThenMovement) {
    Testing::CombatWorld<UpdateUnitStateSystem> combat;
    // Each unit also meets a condition of lower rank or just misses one: the dead unit's clock is
    // inside the attack, and the striking unit is moving.
    const auto unit = [&](float clock, Vector3 lastVelocity, bool dead) {
        const Entity entity = combat.world.CreateEntity(GameUnitState{}, Velocity{{}, lastVelocity},
                                                        Weapon{1, clock, 0.2F, 0.5F, 0.5F, 1});
        if (dead) combat.world.AddComponent(entity, Death{});
        return entity;
    };
    const Entity dead = unit(0.3F, {}, true);
    const Entity striking = unit(0.5F, {1, 0, 0}, false);
    const Entity walking = unit(0, {0.01F, 0, 0}, false);
    // The clock is past the attack's 0.5 s, and the squared speed of about 0.0000998 falls just
    // short of walking.
    const Entity cooling = unit(0.7F, {0, 0, 0.00999F}, false);
    combat.world.Update(0.1F);
    EXPECT_EQ(combat.Get<GameUnitState>(dead).value, GameUnitStateType::kDeath);
    EXPECT_EQ(combat.Get<GameUnitState>(striking).value, GameUnitStateType::kAttack) << "at exactly attackAllTime";
    EXPECT_EQ(combat.Get<GameUnitState>(walking).value, GameUnitStateType::kWalk) << "at a squared speed of 0.0001";
    EXPECT_EQ(combat.Get<GameUnitState>(cooling).value, GameUnitStateType::kIdel);
}

class Animation : public testing::Test {
protected:
    /// A unit with an idle clip of 1 s, a looping walk clip of 1 s and an attack clip of 1.5 s that plays once, all
    /// at 30 frames a second but the attack at 20.
    Entity Unit(GameUnitStateType state) {
        const Entity unit =
            combat.world.CreateEntity(AnimationTime{}, ClipIndex{0}, GameUnitState{state},
                                      Weapon{1, 0, 0.2F, 0.5F, 0.5F, 1}, Velocity{}, GPUSkinMaterialProperty{});
        // The order matters, as the clip index is a position in this buffer: 0 idle, 1 walk, 2
        // attack.
        const auto clips = combat.world.AddBuffer<GPUSkinningClipInfo>(unit);
        clips.Add({30, 1, GPUSkinningWrapMode::Loop, 0, false, {}});
        clips.Add({30, 1, GPUSkinningWrapMode::Loop, 40, false, {}});
        clips.Add({20, 1.5F, GPUSkinningWrapMode::Once, 80, false, {}});
        return unit;
    }

    // In the tests below x is the frame within the clip and y the clip's start: 0, 40 or 80.
    Vector4 Shown(Entity unit) const { return combat.Get<GPUSkinMaterialProperty>(unit).value; }

    Testing::CombatWorld<UpdateAnimationSystem, UpdateMaterialPropertySystem> combat;
};

TEST_F(Animation, AWalkStartsAtItsFirstFrameAndThenPlaysInHalfASecond) {
    const Entity unit = Unit(GameUnitStateType::kWalk);
    combat.world.Update(0.25F);
    EXPECT_EQ(combat.Get<ClipIndex>(unit).value, 1);
    // The update that changes the clip shows frame 0, whatever time it was given.
    EXPECT_EQ(Shown(unit), (Vector4{0, 40, 0, 0}));
    combat.world.Update(0.125F);
    // 0.125 s of a 1 s clip stretched to 0.5 s: a quarter of its 30 frames.
    EXPECT_EQ(Shown(unit), (Vector4{7, 40, 0, 0}));
    combat.world.Update(0.5F);
    EXPECT_EQ(Shown(unit), (Vector4{7, 40, 0, 0})) << "it wraps every half second";
}

TEST_F(Animation, AClipThatPlaysOnceHoldsItsLastFrame) {
    const Entity unit = Unit(GameUnitStateType::kAttack);
    combat.world.Update(0.1F);
    // Sets the clock directly, and the update of 0 s then shows it unmoved: 1.45 s at 20 frames a
    // second is frame 29, the last of 30.
    combat.world.SetComponent(unit, AnimationTime{1.45F, -1});
    combat.world.Update(0.0F);
    EXPECT_EQ(Shown(unit).x, 29);
    // Twice the clip's length: a looping clip would be back at its start.
    combat.world.SetComponent(unit, AnimationTime{3, -1});
    combat.world.Update(0.0F);
    EXPECT_EQ(Shown(unit), (Vector4{29, 80, 0, 0}));
}

TEST_F(Animation, IdleAndUnknownClipsShowNothing) {
    const Entity idle = Unit(GameUnitStateType::kIdel);
    const Entity victory = Unit(GameUnitStateType::kVictory);
    combat.world.Update(0.3F);
    // A second update is needed, since the first may show frame 0 merely because the clip has
    // changed.
    combat.world.Update(0.3F);
    EXPECT_EQ(Shown(idle), Vector4{});
    // The index itself is kept at 4 although the table ends at 2; only what is shown falls back.
    EXPECT_EQ(combat.Get<ClipIndex>(victory).value, 4);
    EXPECT_EQ(Shown(victory), Vector4{}) << "a clip beyond the table shows as clip 0";
}

} // namespace
} // namespace pell::ruk::systems
