#include "battle/sample_scene.h"

#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <cstdio>

// The sample's battle on its real content, driven as the sample's script drives it: it ends the same on any number of
// workers and after a quit in mid-spawn, and on every processor (./test arm compares the digest that it prints here
// with the one of this machine's build).

namespace pell::ruk {
namespace {

using Testing::kSampleStep;
using Testing::PlaySample;
using Testing::SampleScene;

TEST(SampleBattle, LevelOneEndsInTheStateWhoseDigestItPrints) {
    const SampleScene::Outcome outcome = PlaySample(1, false);
    EXPECT_EQ(outcome.winTeam, 0);
    EXPECT_LT(outcome.frames, Testing::kSampleMostFrames);
    std::printf("sample battle: level 1 winner %d frames %d digest %016llx\n", outcome.winTeam, outcome.frames,
                static_cast<unsigned long long>(outcome.digest));
}

TEST(SampleBattle, LevelOneEndsInTheSameStateOnOneWorkerAndOnEightAndWhenStartedAgainAfterAQuitInMidSpawn) {
    const SampleScene::Outcome alone = PlaySample(1, false);
    EXPECT_EQ(alone.winTeam, 0) << alone.frames << " frames";
    const SampleScene::Outcome many = PlaySample(8, false);
    EXPECT_EQ(many.frames, alone.frames);
    EXPECT_EQ(many.digest, alone.digest);
    const SampleScene::Outcome again = PlaySample(1, true);
    EXPECT_EQ(again.winTeam, 0);
    const SampleScene::Outcome againMany = PlaySample(8, true);
    EXPECT_EQ(againMany.frames, again.frames);
    EXPECT_EQ(againMany.digest, again.digest);
    // Its entities have other handles than those of the first battle, so only its length is compared with that.
    EXPECT_EQ(again.frames, alone.frames) << "the battle started again lasts as long as the first";
}

TEST(SampleBattle, EveryLevelLoadsAndPlaysToAnEndWithoutAnError) {
    const ::Testing::LogCapture log;
    SampleScene scene(1);
    for (const int level : {1, 2, 3}) {
        scene.Start(level);
        const SampleScene::Outcome outcome = scene.PlayToTheEnd();
        EXPECT_GE(outcome.winTeam, 0) << "level " << level << " ends";
        EXPECT_EQ(Battle::RequiredInstance().LevelId(), level);
        Battle::RequiredInstance().QuitBattle();
        ::Testing::StepFrames(2, kSampleStep);
    }
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

} // namespace
} // namespace pell::ruk
