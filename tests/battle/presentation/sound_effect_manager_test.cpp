/*
 * Plays clips through SoundEffectManager frame by frame and checks which sources it lists, how
 * their volume moves and when they stop. Under a name the manager lists two sources at most; a
 * further one pushes the oldest into a fade-out while the new one fades in from silence. A source
 * thus goes from listed, to fading out but still owned, to stopped at its own volume, unless it is
 * started again or forgotten on the way.
 */
#include "battle/presentation/sound_effect_manager.h"

#include "../settings_fake.h"
#include "battle/comb.h"
#include "effect_scene.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using Engine::AudioSource;
using Engine::Ref;
using testing::ElementsAre;
using ::Testing::StepFrames;

/// A fade of 0.2 s lasts 12 frames at 60 a second, and its end is seen a frame later.
constexpr int kFadeFrames = 13;

class SoundEffects : public testing::Test {
protected:
    SoundEffects() { manager = Engine::SceneObject::New("Sounds")->AddComponent<SoundEffectManager>(); }

    Ref<SoundEffectManager> manager;
};

TEST_F(SoundEffects, KeepsTheTwoNewestOfANameAndFadesTheOldestOut) {
    const Ref<AudioSource> first = Testing::NewSpeaker("first");
    const Ref<AudioSource> second = Testing::NewSpeaker("second");
    const Ref<AudioSource> third = Testing::NewSpeaker("third");
    manager->PlaySoundEffect("kArrow", first);
    EXPECT_EQ(first->Volume(), 0);
    EXPECT_TRUE(first->IsPlaying());
    StepFrames(kFadeFrames);
    EXPECT_EQ(first->Volume(), 1);

    manager->PlaySoundEffect("kArrow", second);
    manager->PlaySoundEffect("kArrow", third);
    EXPECT_THAT(manager->Sources("kArrow"), ElementsAre(second, third));
    // The fade-out has now run 6 of its 12 frames, so the volume is about half; the source is off
    // the list already but still sounding.
    StepFrames(6);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_NEAR(first->Volume(), 0.5F, 0.1F);
    StepFrames(kFadeFrames - 6);
    EXPECT_FALSE(first->IsPlaying());
    // The volume goes back to 1 once the source has stopped; left at the 0 where the fade ended,
    // the source's own volume would be lost.
    EXPECT_EQ(first->Volume(), 1);
    EXPECT_TRUE(manager->Owns(first.Get()));
    EXPECT_EQ(third->Volume(), 1);
}

TEST_F(SoundEffects, StartingAListedSourceAgainRestartsIt) {
    const Ref<AudioSource> older = Testing::NewSpeaker("older");
    const Ref<AudioSource> newer = Testing::NewSpeaker("newer");

    manager->PlaySoundEffect("kM60", newer);
    StepFrames(30);
    const float playedFor = newer->Time();
    manager->PlaySoundEffect("kM60", newer);
    EXPECT_LT(newer->Time(), playedFor);
    EXPECT_THAT(manager->Sources("kM60"), ElementsAre(newer));

    StepFrames(kFadeFrames);
    manager->PlaySoundEffect("kArrow", older);
    StepFrames(3);
    manager->PlaySoundEffect("kArrow", newer);
    StepFrames(6);
    // The list is full with older and newer, so this play costs older its place although newer is
    // listed already; newer ends up listed once, not twice.
    manager->PlaySoundEffect("kArrow", newer);
    EXPECT_THAT(manager->Sources("kArrow"), ElementsAre(newer));
    StepFrames(kFadeFrames);
    EXPECT_FALSE(older->IsPlaying());
    EXPECT_TRUE(newer->IsPlaying());
}

// A tower that fires faster than the fade keeps its own volume: a restart or an eviction in mid-fade returns to it.
TEST_F(SoundEffects, ASourceInterruptedInMidFadeReturnsToItsOwnVolume) {
    const Ref<AudioSource> tower = Testing::NewSpeaker("tower", 0.8F);
    const Ref<AudioSource> other = Testing::NewSpeaker("other", 0.8F);
    const Ref<AudioSource> third = Testing::NewSpeaker("third", 0.8F);
    for (int shot = 0; shot < 10; ++shot) {
        // Shots come every 3 frames, a quarter of the fade, so each one finds the volume at about
        // 0.2. If that were taken for the source's own volume, the next fade would aim at 0.2, the
        // one after at 0.05, and the tower would soon be silent.
        manager->PlaySoundEffect("kTurret", tower);
        StepFrames(3);
    }
    StepFrames(kFadeFrames);
    EXPECT_FLOAT_EQ(tower->Volume(), 0.8F);

    manager->PlaySoundEffect("kTurret", other);
    StepFrames(3); // the tower's is evicted in mid-fade-in
    manager->PlaySoundEffect("kTurret", third);
    manager->PlaySoundEffect("kTurret", tower);
    StepFrames(3); // and evicted again in mid-fade-out, then started once more
    manager->PlaySoundEffect("kTurret", other);
    manager->PlaySoundEffect("kTurret", tower);
    StepFrames(kFadeFrames);
    EXPECT_FLOAT_EQ(tower->Volume(), 0.8F);
    EXPECT_TRUE(tower->IsPlaying());
    // third had faded in for 3 frames when other pushed it out, so its 0.8 must come from a
    // remembered value and not from the volume it had reached.
    EXPECT_FLOAT_EQ(third->Volume(), 0.8F);
    EXPECT_FALSE(third->IsPlaying());
}

TEST_F(SoundEffects, AForgottenSourceIsLeftAloneByItsFade) {
    const Ref<AudioSource> source = Testing::NewSpeaker("source");
    manager->PlaySoundEffect("bigskill", source);
    StepFrames(3);
    const float volume = source->Volume();
    manager->OnAudioDestroy("", source);
    EXPECT_TRUE(manager->Owns(source.Get()));

    manager->OnAudioDestroy("bigskill", source);
    EXPECT_THAT(manager->Sources("bigskill"), testing::IsEmpty());
    EXPECT_FALSE(manager->Owns(source.Get()));
    // A fade still at work would bring the volume to 1 within these frames; it keeps its partial
    // value because the fade leaves a forgotten source alone.
    StepFrames(kFadeFrames);
    EXPECT_EQ(source->Volume(), volume);

    // A source that is evicted and then forgotten: its fade-out ends without touching it.
    const Ref<AudioSource> a = Testing::NewSpeaker("a");
    manager->PlaySoundEffect("bigskill", a);
    StepFrames(6);
    manager->PlaySoundEffect("bigskill", Testing::NewSpeaker("b"));
    manager->PlaySoundEffect("bigskill", Testing::NewSpeaker("c"));
    StepFrames(2);
    manager->OnAudioDestroy("bigskill", a);
    const float left = a->Volume();
    StepFrames(kFadeFrames);
    EXPECT_EQ(a->Volume(), left);
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(SoundEffects, ASourceWhoseObjectWentAwayUnannouncedMakesRoom) {
    const Ref<AudioSource> gone = Testing::NewSpeaker("gone");
    const Ref<AudioSource> kept = Testing::NewSpeaker("kept");
    const Ref<AudioSource> added = Testing::NewSpeaker("added");
    manager->PlaySoundEffect("kLaser", gone);
    manager->PlaySoundEffect("kLaser", kept);
    const AudioSource* goneSource = gone.Get();
    Engine::DestroyImmediate(gone->Owner());
    manager->PlaySoundEffect("kLaser", added);
    // No OnAudioDestroy came for gone, so the manager has to drop it by itself by the next play;
    // kept does not pay for it with its place.
    EXPECT_THAT(manager->Sources("kLaser"), ElementsAre(kept, added));
    EXPECT_FALSE(manager->Owns(goneSource));
    StepFrames(kFadeFrames);
    EXPECT_TRUE(kept->IsPlaying());
}

TEST_F(SoundEffects, ACombSoundsUnderItsWeaponName) {
    ::Testing::FakeSettings settings;
    // The list's name is found from the comb's type through its setting to the weapon type, here
    // kM60, so the setting is filled in before a sound is played.
    settings.Comb(CombType::kM60)->weaponType = WeaponType::kM60;
    const Ref<Engine::SceneObject> object = Engine::SceneObject::New("M60");
    object->AddComponent<HP>();
    const Ref<Comb> comb = object->AddComponent<Comb>();
    comb->combType = CombType::kM60;
    manager->OnCombDestroy(*comb); // no source: nothing
    manager->PlaySoundEffect(*comb);
    EXPECT_THAT(manager->Sources("kM60"), testing::IsEmpty());

    const Ref<AudioSource> source = object->AddComponent<AudioSource>();
    source->SetClip(Testing::ToneClip());
    manager->PlaySoundEffect(*comb);
    EXPECT_THAT(manager->Sources("kM60"), ElementsAre(source));
    manager->OnCombDestroy(*comb);
    EXPECT_THAT(manager->Sources("kM60"), testing::IsEmpty());
    EXPECT_FALSE(manager->Owns(source.Get()));
}

} // namespace
} // namespace pell::ruk
