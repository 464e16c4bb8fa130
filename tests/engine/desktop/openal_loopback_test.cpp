/*
 * Plays sine clips through OpenAL's loopback device, which gives the mix back as samples, and
 * judges them by loudness and pitch. The fixture hands the device to Audio and keeps a bare
 * pointer to it; sources play through Audio, and the tests pull the result with RenderSamples. The
 * sound moves on only as far as samples are asked for, so kRate / 4 is a quarter of a second. The
 * last test opens a real output, which does not render on request.
 */
#include "engine/audio/audio_source.h"
#include "engine/desktop/openal_device.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>

namespace Engine {
namespace {

constexpr int kRate = 44100;

/// A mono clip of a sine wave.
Ref<AudioClip> Tone(float hertz, float amplitude, float seconds = 1) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The amplitude may not exceed 1, or the value no longer fits 16 bits; 0.4 peaks at 13107.
        samples[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hertz * t)));
    }
    return Make<AudioClip>(1, kRate, std::move(samples));
}

/// The loudness of the left channel, from 0 to 1.
float Loudness(const std::vector<std::int16_t>& stereo) {
    double sum = 0;
    // Left and right alternate, so a step of 2 stays on the left. The root of the mean square puts
    // a full sine at about 0.71, not 1. The input must not be empty.
    for (std::size_t i = 0; i < stereo.size(); i += 2) sum += static_cast<double>(stereo[i]) * stereo[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(stereo.size() / 2)) / 32767);
}

/// Rising zero crossings of the left channel in a second.
float Pitch(const std::vector<std::int16_t>& stereo) {
    int crossings = 0;
    // A quarter of a second is 11025 frames: 110 crossings * 44100 / 11025 = 440. One crossing
    // more or less is 4 Hz there, which the test's tolerance of 10 allows for.
    for (std::size_t i = 2; i < stereo.size(); i += 2) crossings += stereo[i - 2] < 0 && stereo[i] >= 0 ? 1 : 0;
    return static_cast<float>(crossings) * kRate / static_cast<float>(stereo.size() / 2);
}

/// OpenAL is kept from the system's sound servers: the loopback device needs none, and their libraries are not built
/// for the thread checker.
void UseNoSoundServer() {
    // The 0 keeps a value that is already set. Call this before a device opens.
    setenv("ALSOFT_DRIVERS", "null", 0);
}

class OpenAlLoopback : public testing::Test {
protected:
    void SetUp() override {
        UseNoSoundServer();
        std::unique_ptr<OpenAlDevice> opened = OpenAlDevice::OpenLoopback(kRate);
        // Taken before the move below empties the owner; not to be used once TearDown has let go
        // of the device.
        device = opened.get();
        Audio::SetDevice(std::shared_ptr<AudioDevice>(std::move(opened)));
    }
    void TearDown() override { Audio::SetDevice(nullptr); }

    Ref<AudioSource> Speaker(const Ref<AudioClip>& clip) {
        const Ref<AudioSource> source = SceneObject::New("Speaker")->AddComponent<AudioSource>();
        source->clip = clip;
        return source;
    }

    OpenAlDevice* device = nullptr;
};

TEST_F(OpenAlLoopback, MixesWhatTheSourcesPlay) {
    EXPECT_THAT(device->Name(), testing::StartsWith("OpenAL"));
    EXPECT_LT(Loudness(device->RenderSamples(kRate / 10)), 0.001F) << "silence before anything plays";

    const Ref<AudioSource> low = Speaker(Tone(440, 0.4F));
    low->Play();
    const std::vector<std::int16_t> one = device->RenderSamples(kRate / 4);
    EXPECT_NEAR(Pitch(one), 440, 10);
    const float alone = Loudness(one);
    EXPECT_GT(alone, 0.05F);

    low->SetVolume(0.5F);
    EXPECT_NEAR(Loudness(device->RenderSamples(kRate / 4)), alone / 2, alone * 0.1F);

    low->Stop();
    device->RenderSamples(kRate / 20); // What the mixer had under way fades out.
    EXPECT_LT(Loudness(device->RenderSamples(kRate / 10)), 0.001F);
    EXPECT_FALSE(low->IsPlaying());
}

TEST_F(OpenAlLoopback, AClipEndsUnlessItLoops) {
    const Ref<AudioSource> source = Speaker(Tone(880, 0.3F, 0.1F));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    device->RenderSamples(kRate / 5);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_LT(Loudness(device->RenderSamples(kRate / 10)), 0.001F);

    source->SetLoop(true);
    source->Play();
    device->RenderSamples(kRate / 5);
    EXPECT_TRUE(source->IsPlaying());
    // A tenth of a second at 880 Hz is 88 whole waves, so the loop joins without a jump and the
    // pitch holds across it.
    EXPECT_NEAR(Pitch(device->RenderSamples(kRate / 2)), 880, 15);
}

TEST(OpenAlOutput, RefusesToRenderForTheProgram) {
    UseNoSoundServer();
    try {
        std::unique_ptr<OpenAlDevice> output = OpenAlDevice::Open();
        EXPECT_THROW(output->RenderSamples(10), InvalidOperationError);
    } catch (const AudioUnavailableError& error) {
        // Without a sound card the reason is given.
        EXPECT_THAT(error.what(), testing::StartsWith("No sound"));
    }
}

} // namespace
} // namespace Engine
