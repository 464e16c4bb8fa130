/*
 * Steps a Crowd of two armies through the registered battle systems and checks the result as a
 * whole: the same digest for different worker counts, units that find targets and strike, and
 * numbers that stay valid. The worker count is set before each crowd is built, since it is global
 * and would otherwise carry over from the test before.
 */
#include "battle/crowd.h"
#include "engine/ecs/jobs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pell::ruk::Testing {
namespace {

constexpr float kDt = 1.0F / 60;

std::uint64_t DigestAfter(int workers, int frames) {
    Engine::Jobs::SetWorkerCount(workers);
    Crowd crowd(3000);
    for (int frame = 0; frame < frames; ++frame) crowd.world.Update(kDt);
    return crowd.world.StateDigest();
}

TEST(Crowd, ArmiesInContactEndInTheSameStateWithOneWorkerAndWithEight) {
    const std::uint64_t alone = DigestAfter(1, 90);
    EXPECT_EQ(DigestAfter(8, 90), alone);
    EXPECT_EQ(DigestAfter(3, 90), alone);
}

TEST(Crowd, ArmiesWalkIntoEachOtherAndStrike) {
    Engine::Jobs::SetWorkerCount(4);
    Crowd crowd(400);
    // At 1/60 s a frame, 240 frames are 4 s, time enough for the two blocks to meet.
    for (int frame = 0; frame < 240; ++frame) crowd.world.Update(kDt);
    int striking = 0;
    int targeting = 0;
    crowd.world.CreateQuery(Engine::QueryDescription().All<components::Weapon, components::Hate>())
        .ForEach([&](const components::Weapon& weapon, const components::Hate& hate) {
            striking += weapon.time > 0 ? 1 : 0;
            targeting += hate.enemy.IsNull() ? 0 : 1;
        });
    // Every one of the 400 units must have an enemy, while striking depends on the moment and gets
    // only a lower bound.
    EXPECT_EQ(targeting, 400);
    EXPECT_GT(striking, 20);
}

TEST(Crowd, AFrameWithoutTimeWritesNoNumberThatIsNone) {
    Engine::Jobs::SetWorkerCount(2);
    Crowd crowd(300);
    // Two units on one spot overlap, which avoidance resolves within the frame's step.
    crowd.Soldier({0, 0, 0}, true);
    crowd.Soldier({0, 0, 0}, false);
    // Frame 0 already has a step of zero, so the pair is handled while it still stands on exactly
    // one spot.
    for (int frame = 0; frame < 30; ++frame) crowd.world.Update(frame % 3 == 0 ? 0.0F : kDt);
    crowd.world.CreateQuery(Engine::QueryDescription().All<Engine::Position, components::Velocity>())
        .ForEach([](const Engine::Position& position, const components::Velocity& velocity) {
            for (int i = 0; i < 3; ++i) {
                ASSERT_FALSE(std::isnan(position.value[i]));
                ASSERT_FALSE(std::isnan(velocity.value[i]));
                ASSERT_FALSE(std::isnan(velocity.prevValue[i]));
            }
        });
}

} // namespace
} // namespace pell::ruk::Testing
