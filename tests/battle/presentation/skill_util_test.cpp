/*
 * Submits skill records and follows their effects frame by frame through SkillUtil. The fixture
 * wires the component to a sound manager and effect templates, then steps one frame so that it is
 * installed behind ISkillEffects. Records are shared: a test keeps the pointer it submitted and
 * reads the objects the component has stored in its go, endGo and brokenGo. Two times end things:
 * a beam or cone goes after duration, while the record leaves the list after brokenDuration.
 */
#include "battle/presentation/skill_util.h"

#include "effect_scene.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using components::SkillType;
using Engine::Vector3;
using ::Testing::kFrame;
using ::Testing::StepFrames;

// Steps default to frames of 1/60 s, so 30 of them make 0.5 s and 61 pass a full second; the frame
// counts in the tests rest on this.
class SkillEffects : public testing::Test {
protected:
    SkillEffects() {
        RegisterEffectTypes();
        const Engine::Ref<Engine::SceneObject> object = Engine::SceneObject::New("Effects");
        sounds = object->AddComponent<SoundEffectManager>();
        util = object->AddComponent<SkillUtil>();
        util->soundEffectManager = sounds;
        util->bigSkillPrefab = Testing::SpeakerTemplate("Blast");
        util->laserStarPrefab = Engine::SceneObject::NewTemplate("Star");
        util->sectorFirePrefab = Engine::SceneObject::NewTemplate("SectorFire");
        util->sectorFirePrefab->AddComponent<Engine::ParticleSystem>();
        StepFrames(); // starts the component, which installs itself
    }

    // The path runs along x from 0 to 10, so the x of a beam's end is its progress: 5 is halfway.
    std::shared_ptr<SkillInfo> Add(SkillType type, float duration, float brokenDuration, float delay = 0) {
        auto skill = std::make_shared<SkillInfo>();
        skill->skillType = type;
        skill->from = {0, 2, 0};
        skill->to = {10, 2, 0};
        skill->duration = duration;
        skill->brokenDuration = brokenDuration;
        skill->delay = delay;
        skill->rangeRadius = 8;
        skill->anlge = 60;
        ISkillEffects::Instance()->AddSkill(skill);
        return skill;
    }

    static Vector3 BeamEnd(const SkillInfo& skill) {
        return skill.go->GetComponent<Engine::LineRenderer>()->GetPosition(1);
    }

    Engine::Ref<SoundEffectManager> sounds;
    Engine::Ref<SkillUtil> util;
};

TEST_F(SkillEffects, InstallsItselfAndNumbersRecordsInTheOrderTheyCome) {
    EXPECT_EQ(SkillUtil::Instance(), util);
    EXPECT_EQ(ISkillEffects::Instance(), util.Get());
    const auto first = Add(SkillType::kNone, 1, 1);
    const auto second = Add(SkillType::kLaser, 1, 1);
    const auto third = Add(SkillType::kSector, 1, 1);
    EXPECT_EQ(first->guid, 1);
    EXPECT_EQ(second->guid, 2);
    EXPECT_EQ(third->guid, 3);
    EXPECT_THAT(util->Skills(), testing::ElementsAre(first, second, third));
}

TEST_F(SkillEffects, LaserGrowsFromItsStartToItsEndWithAStarOnTheEnd) {
    const auto laser = Add(SkillType::kLaser, 0.5F, 1);
    StepFrames();
    ASSERT_TRUE(laser->go);
    EXPECT_EQ(laser->go->Name(), "Laser");
    const Engine::Ref<Engine::LineRenderer> line = laser->go->GetComponent<Engine::LineRenderer>();
    EXPECT_EQ(line->material, util->laserMaterial);
    EXPECT_EQ(line->widthMultiplier, 3);
    EXPECT_EQ(line->GetPosition(0), laser->from);
    EXPECT_EQ(BeamEnd(*laser), laser->from);
    EXPECT_EQ(laser->go->Children().size(), 2U);

    StepFrames(5); // 0.1 s: halfway
    EXPECT_NEAR(BeamEnd(*laser).x, 5, 1e-3);
    EXPECT_NEAR(laser->endGo->GetTransform()->Position().x, 5, 1e-3);
    // Of the two stars this one stays at the start, while endGo travels with the end.
    EXPECT_EQ(laser->go->Children()[1]->GetTransform()->Position(), laser->from);

    StepFrames(24); // 0.5 s: the beam goes, the record stays
    EXPECT_FALSE(laser->go);
    EXPECT_THAT(util->Skills(), testing::ElementsAre(laser));
    StepFrames(31);
    EXPECT_THAT(util->Skills(), testing::IsEmpty());
}

TEST_F(SkillEffects, NothingShowsBeforeTheDelay) {
    const auto laser = Add(SkillType::kLaser, 0.5F, 1, 0.25F);
    const auto blast = Add(SkillType::kBigSkill, 0.5F, 1, 0.25F);
    // 14 frames are 0.233 s, short of the delay of 0.25 s; two more make 0.267 s.
    StepFrames(14);
    EXPECT_FALSE(laser->go);
    EXPECT_FALSE(blast->brokenGo);
    StepFrames(2);
    EXPECT_TRUE(laser->go);
    EXPECT_TRUE(blast->brokenGo);
}

TEST_F(SkillEffects, SectorFireIsMadeOnceAndTunedToItsCone) {
    const auto sector = Add(SkillType::kSector, 0.5F, 0.9F);
    StepFrames();
    ASSERT_TRUE(sector->go);
    const Engine::Ref<Engine::SceneObject> fire = sector->go;
    EXPECT_EQ(fire->GetTransform()->Position(), sector->from);
    EXPECT_NEAR(glm::dot(fire->GetTransform()->Forward(), Vector3{1, 0, 0}), 1, 1e-5);
    const Engine::Ref<Engine::ParticleSystem> particles = fire->GetComponent<Engine::ParticleSystem>();
    // The cone's angle is half of anlge: 60 gives 30 to either side of the axis.
    EXPECT_EQ(particles->shape.angle, 30);
    // A particle flies for half the duration, 0.25 s, and must cover the rangeRadius of 8 in that
    // time, hence 8 / 0.25 = 32.
    EXPECT_FLOAT_EQ(particles->startSpeed, 2 * 8 / 0.5F);
    EXPECT_FLOAT_EQ(particles->startLifetime, 0.25F);
    EXPECT_TRUE(particles->IsPlaying());

    for (int frame = 2; frame < 30; ++frame) {
        StepFrames();
        // Comparing the object itself, not just its presence, catches a cone that is remade on a
        // later frame.
        ASSERT_EQ(sector->go, fire) << "frame " << frame;
    }
    // Between its duration and the end of the record no cone comes back, on any frame.
    for (int frame = 30; frame < 54; ++frame) {
        StepFrames();
        ASSERT_FALSE(sector->go) << "frame " << frame;
    }
    EXPECT_FALSE(fire);
    StepFrames(2);
    EXPECT_THAT(util->Skills(), testing::IsEmpty());
}

TEST_F(SkillEffects, ASectorOfNoReachStillLivesForHalfItsDuration) {
    const auto sector = Add(SkillType::kSector, 0.5F, 0.9F);
    // Changing the shared record after it was added still counts, as the cone is made in the next
    // frame. With no reach the speed is 0, so a lifetime found by dividing reach by speed would be
    // 0 / 0; it is half the duration instead.
    sector->rangeRadius = 0;
    StepFrames();
    const Engine::Ref<Engine::ParticleSystem> particles = sector->go->GetComponent<Engine::ParticleSystem>();
    EXPECT_EQ(particles->startSpeed, 0);
    EXPECT_FLOAT_EQ(particles->startLifetime, 0.25F) << "not 0 / 0";
}

TEST_F(SkillEffects, BigSkillAndTurretBlastAtTheirPointWithTheirScaleAndSound) {
    const auto big = Add(SkillType::kBigSkill, 0.5F, 1);
    const auto turret = Add(SkillType::kTurret, 0.5F, 1);
    StepFrames();
    ASSERT_TRUE(big->brokenGo);
    ASSERT_TRUE(turret->brokenGo);
    EXPECT_EQ(big->brokenGo->GetTransform()->LocalScale(), Vector3(6));
    EXPECT_EQ(turret->brokenGo->GetTransform()->LocalScale(), Vector3(2.4F));
    EXPECT_EQ(big->brokenGo->GetTransform()->Position(), big->to);
    const auto bigSource = big->brokenGo->GetComponent<Engine::AudioSource>();
    const auto turretSource = turret->brokenGo->GetComponent<Engine::AudioSource>();
    EXPECT_THAT(sounds->Sources("bigskill"), testing::UnorderedElementsAre(bigSource, turretSource));
    EXPECT_TRUE(bigSource->IsPlaying());

    const Engine::Ref<Engine::SceneObject> blast = big->brokenGo;
    // Kept as a bare address: the source is destroyed by the time Owns is asked about it, so it
    // must not be dereferenced then.
    const Engine::AudioSource* blastSource = bigSource.Get();
    StepFrames(61);
    EXPECT_FALSE(blast);
    EXPECT_FALSE(big->brokenGo);
    EXPECT_THAT(sounds->Sources("bigskill"), testing::IsEmpty());
    EXPECT_FALSE(sounds->Owns(blastSource));
    EXPECT_THAT(util->Skills(), testing::IsEmpty());
}

TEST_F(SkillEffects, RecordsWithoutVisualsEndAtTheirBrokenDuration) {
    const auto comb = Add(SkillType::kCreateComb, 0, 0.1F);
    // This record's duration of 0.01 s is over within the first step, but 0.25 s is below its
    // brokenDuration of 0.3 s, so it stays listed; the next step brings 0.35 s and ends it. The
    // comb's record, at 0.1 s, goes in the first step.
    const auto missed = Add(SkillType::kLaser, 0.01F, 0.3F, 0);
    // A frame as long as the whole growing window: the beam never shows, and the record still ends in time.
    StepFrames(1, 0.25F);
    EXPECT_FALSE(missed->go);
    EXPECT_THAT(util->Skills(), testing::ElementsAre(missed));
    StepFrames(1, 0.1F);
    EXPECT_THAT(util->Skills(), testing::IsEmpty());
    (void)comb;
}

TEST_F(SkillEffects, TakesItsEffectsWithItAndLeavesTheSlotEmptyWhenDestroyed) {
    const auto laser = Add(SkillType::kLaser, 1, 1);
    const auto blast = Add(SkillType::kTurret, 1, 1);
    StepFrames();
    const Engine::Ref<Engine::SceneObject> beam = laser->go;
    const Engine::Ref<Engine::SceneObject> star = laser->endGo;
    const Engine::Ref<Engine::SceneObject> burst = blast->brokenGo;
    // All three must exist first, or the checks below would pass for effects that were never made.
    ASSERT_TRUE(beam && star && burst);
    Engine::DestroyImmediate(util->Owner());
    StepFrames();
    EXPECT_FALSE(beam);
    EXPECT_FALSE(star);
    EXPECT_FALSE(burst);
    EXPECT_FALSE(SkillUtil::Instance());
    // Were the slot kept, later callers would reach a destroyed component.
    EXPECT_EQ(ISkillEffects::Instance(), nullptr);
}

} // namespace
} // namespace pell::ruk
