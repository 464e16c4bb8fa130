/*
 * Checks the state and the play position of audio sources when no sound device is present, so that
 * the stepped frames alone move time on. Each test makes a source with a silent clip of known
 * length, steps frames and compares the position with pitch times the time stepped. The audio
 * output and the pause of the listener are global state that outlives a single test.
 */
#include "engine/audio/audio_source.h"
#include "engine/audio/audio.h"
#include "engine/audio/silent_mixer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

// An eighth of a second is exact in binary and makes 1000 frames of a clip at 8 kHz.
constexpr float kStep = 0.125F;

/// A clip of so many seconds of silence at 8 kHz.
Ref<AudioClip> ClipOf(float seconds) {
    return AudioClip::Create("clip", std::vector<float>(static_cast<std::size_t>(seconds * 8000)), 1, 8000);
}

Ref<AudioSource> NewSource(float seconds) {
    const Ref<AudioSource> source = SceneObject::New("speaker")->AddComponent<AudioSource>();
    source->SetClip(ClipOf(seconds));
    return source;
}

TEST(SilentAudio, AClipPlaysForItsLengthByTheFramesAndThenEnds) {
    // Headless: nothing ever put a device in place.
    EXPECT_EQ(Audio::Output().Name(), "no sound device");
    const Ref<AudioSource> source = NewSource(1);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Testing::StepFrames(7, kStep);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.875F);
    // The eighth step reaches the full second; the source then ends and its position returns to 0.
    Testing::StepFrames(1, kStep);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0);
}

TEST(SilentAudio, PitchPauseLoopAndTheListenersPauseKeepTime) {
    const Ref<AudioSource> source = NewSource(1);
    source->SetPitch(2);
    source->Play();
    // Two steps at pitch 2 move the position by 2 * 0.125 * 2 = 0.5 s.
    Testing::StepFrames(2, kStep);
    EXPECT_FLOAT_EQ(source->Time(), 0.5F);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    Testing::StepFrames(4, kStep);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.5F);

    AudioListener::SetPaused(true);
    Testing::StepFrames(4, kStep);
    EXPECT_FLOAT_EQ(source->Time(), 0.5F);
    // The pause applies to the listener and not to this source, so it must be lifted for the steps
    // below and for later tests.
    AudioListener::SetPaused(false);

    source->SetLoop(true);
    // The pitch is still 2, so three steps add 0.75 to 0.5; the 1.25 s wrap around the clip of one
    // second to 0.25.
    Testing::StepFrames(3, kStep);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.25F);

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(SilentAudio, PlayRestartsAndTheSourceStopsWhenSwitchedOffOrDestroyed) {
    const Ref<AudioSource> source = NewSource(1);
    source->Play();
    Testing::StepFrames(4, kStep);
    source->Play();
    EXPECT_FLOAT_EQ(source->Time(), 0);

    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    // The capture has to exist before the call whose warning it collects.
    const Testing::LogCapture log;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    ASSERT_EQ(log.Warnings().size(), 1U);
    // The warning names the scene object, which tells a reader of the log which source was meant.
    EXPECT_NE(log.Warnings()[0].find("speaker"), std::string::npos);

    source->SetEnabled(true);
    source->Play();
    source->Owner()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());

    source->Owner()->SetActive(true);
    source->Play();
    source->SetClip(ClipOf(2));
    EXPECT_FALSE(source->IsPlaying()) << "a new clip stops the old one";
}

TEST(SilentAudio, ANewMixerLeavesTheVoicesOfTheOldOneBehind) {
    const Ref<AudioSource> source = NewSource(1);
    source->Play();
    Audio::SetOutput(std::make_shared<SilentMixer>());
    // The voice belonged to the mixer that was replaced, so the source has to be played again to
    // be heard by the new one.
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

TEST(AudioSourceTemplate, ReadsItsSettingsAndHoldsThemInRange) {
    const Ref<SceneObject> object = LoadTemplate(Json::Parse(
        R"({"components": [{"type": "AudioSource", "volume": 0.25, "pitch": 9, "loop": true}]})", "speaker"));
    const Ref<AudioSource> source = Instantiate(object)->GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(source->Volume(), 0.25F);
    // The pitch of 9 in the template is above the range and is held at its upper end.
    EXPECT_FLOAT_EQ(source->Pitch(), AudioSource::kHighestPitch);
    EXPECT_TRUE(source->Loop());
    source->SetVolume(-3);
    EXPECT_FLOAT_EQ(source->Volume(), 0);
    DestroyImmediate(object);
}

} // namespace
