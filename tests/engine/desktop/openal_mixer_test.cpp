#include "engine/desktop/openal_mixer.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/application.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace Engine;

constexpr int kRate = 48000;
constexpr float kTone = 440;
constexpr float kAmplitude = 0.5F;

/// Seconds of a sine wave, as a mono clip.
Ref<AudioClip> Sine(float seconds, float frequency = kTone) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = kAmplitude * std::sin(2 * std::numbers::pi_v<float> * frequency * static_cast<float>(i) / kRate);
    }
    return AudioClip::Create("sine", samples, 1, kRate);
}

/// The left channel of stereo samples.
std::vector<float> Left(const std::vector<float>& stereo) {
    std::vector<float> left;
    for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}

float Rms(const std::vector<float>& samples) {
    double sum = 0;
    for (const float sample : samples) sum += static_cast<double>(sample) * sample;
    return samples.empty() ? 0 : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

/// From the rising zero crossings.
float Frequency(const std::vector<float>& samples) {
    int first = -1;
    int last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++crossings;
        }
    }
    return crossings < 2 ? 0 : static_cast<float>(crossings - 1) * kRate / static_cast<float>(last - first);
}

/// The loopback device needs no back end of the system's, and leaving them alone keeps the process to its own threads.
void LeaveTheSystemsSoundAlone() {
    setenv("ALSOFT_DRIVERS", "null", 1);
}

class LoopbackSound : public testing::Test {
protected:
    void SetUp() override {
        LeaveTheSystemsSoundAlone();
        std::unique_ptr<OpenAlMixer> opened = OpenAlMixer::OpenLoopback(kRate, 2);
        mixer_ = opened.get();
        Audio::SetOutput(std::move(opened));
        source_ = SceneObject::New("speaker")->AddComponent<AudioSource>();
        source_->SetClip(Sine(1));
    }

    void TearDown() override { Audio::SetOutput(nullptr); }

    /// A tenth of a second of the mixed left channel, after a frame and after the mixer has eased into a new level.
    std::vector<float> Mixed() {
        Testing::StepFrames(1);
        mixer_->Render(kEasing);
        return Left(mixer_->Render(kRate / 10));
    }

    static constexpr int kEasing = kRate / 20;

    OpenAlMixer* mixer_ = nullptr;
    Ref<AudioSource> source_;
};

TEST_F(LoopbackSound, ASineClipIsHeardAtItsFrequencyAndLoudness) {
    EXPECT_EQ(Rms(Mixed()), 0) << "nothing plays yet";
    source_->Play();
    const std::vector<float> mixed = Mixed();
    EXPECT_NEAR(Frequency(mixed), kTone, 2);
    const float full = Rms(mixed);
    // A mono sound is heard in both speakers; its level there is the mixer's, not more than the clip's own.
    EXPECT_GT(full, 0.3F * kAmplitude);
    EXPECT_LE(full, kAmplitude / std::numbers::sqrt2_v<float> * 1.01F);
    const std::vector<float> stereo = mixer_->Render(64);
    EXPECT_NEAR(stereo[20], stereo[21], 1e-6) << "the two speakers sound alike";

    source_->SetVolume(0.5F);
    const float half = Rms(Mixed());
    EXPECT_NEAR(half / full, 0.5F, 0.02F);

    AudioListener::SetVolume(0.5F);
    EXPECT_NEAR(Rms(Mixed()) / full, 0.25F, 0.02F);
}

TEST_F(LoopbackSound, PitchRaisesTheToneAndStopPauseAndTheEndSilenceIt) {
    source_->SetPitch(2);
    source_->Play();
    EXPECT_NEAR(Frequency(Mixed()), 2 * kTone, 4);

    source_->Pause();
    EXPECT_FALSE(source_->IsPlaying());
    EXPECT_LT(Rms(Mixed()), 1e-4F);
    source_->UnPause();
    EXPECT_GT(Rms(Mixed()), 0.1F);

    source_->Stop();
    EXPECT_LT(Rms(Mixed()), 1e-4F);

    // The one-second clip at twice its speed ends after half a second of mixing.
    source_->Play();
    for (int i = 0; i < 4; ++i) Mixed();
    EXPECT_FALSE(source_->IsPlaying());
    EXPECT_LT(Rms(Mixed()), 1e-4F);
}

TEST_F(LoopbackSound, OneShotsSoundBesideTheClipAndALoopGoesOn) {
    source_->SetClip(Sine(0.25F));
    source_->SetLoop(true);
    source_->Play();
    for (int i = 0; i < 5; ++i) Mixed();
    EXPECT_TRUE(source_->IsPlaying());
    const float alone = Rms(Mixed());
    EXPECT_GT(alone, 0.1F);

    source_->PlayOneShot(Sine(1, 3 * kTone));
    const std::vector<float> both = Mixed();
    // Two sines of equal level and different pitch add their powers.
    EXPECT_NEAR(Rms(both) / alone, std::numbers::sqrt2_v<float>, 0.05F);
    source_->Stop();
    EXPECT_LT(Rms(Mixed()), 1e-4F) << "stop ends the one-shots too";
}

TEST(LoopbackSoundDevice, OnlyTheLoopbackRendersOnRequest) {
    LeaveTheSystemsSoundAlone();
    EXPECT_THROW(OpenAlMixer::OpenLoopback(kRate, 6), ArgumentError);
    std::unique_ptr<OpenAlMixer> mixer = OpenAlMixer::OpenLoopback(kRate, 1);
    EXPECT_EQ(mixer->Render(100).size(), 100U);
    EXPECT_THROW(mixer->Render(-1), ArgumentError);
}

} // namespace

namespace {

TEST(SoundDevice, WithoutOneTheClientSaysSoOnceAndPlaysOnSilently) {
    // Leaves the sound library no back end but the loopback, as on a machine without sound.
    setenv("ALSOFT_DRIVERS", "nonexistent", 1);
    const Testing::LogCapture log;
    Engine::OpenSound();
    ASSERT_EQ(log.Warnings().size(), 1U);
    EXPECT_EQ(log.Warnings()[0], "No sound device opens: the game plays on without sound.");
    EXPECT_EQ(Engine::Audio::Output().Name(), "no sound device");

    const Engine::Ref<Engine::AudioSource> source =
        Engine::SceneObject::New("speaker")->AddComponent<Engine::AudioSource>();
    source->SetClip(Sine(0.5F));
    source->Play();
    Testing::StepFrames(2, 0.125F);
    EXPECT_TRUE(source->IsPlaying());
    Testing::StepFrames(2, 0.125F);
    EXPECT_FALSE(source->IsPlaying());
}

} // namespace

namespace {

TEST(SoundDevice, OneThatOpensTakesOverTheSources) {
    // The sound library's back end that plays to nothing stands for a machine's sound card.
    setenv("ALSOFT_DRIVERS", "null", 1);
    const Testing::LogCapture log;
    Engine::OpenSound();
    EXPECT_TRUE(log.Warnings().empty());
    ASSERT_EQ(log.Infos().size(), 1U);
    EXPECT_EQ(log.Infos()[0].rfind("Playing sound on ", 0), 0U) << log.Infos()[0];
    EXPECT_NE(Engine::Audio::Output().Name(), "no sound device");

    const Engine::Ref<Engine::AudioSource> source =
        Engine::SceneObject::New("speaker")->AddComponent<Engine::AudioSource>();
    source->SetClip(Sine(5));
    source->Play();
    Testing::StepFrames(1);
    EXPECT_TRUE(source->IsPlaying());
    Engine::Application::Shutdown();
    EXPECT_EQ(Engine::Audio::Output().Name(), "no sound device") << "the device closes at shutdown";
}

} // namespace
