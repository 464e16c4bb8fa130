/*
 * Covers reading wave files into clips and playing those clips without a sound device. The clip
 * tests build their input in memory with the helpers of `wav.h` and compare samples or error
 * texts. The source tests step frames of 0.02 s and follow the play position through pitch, loop,
 * pause and a change of device.
 */
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/base/errors.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"
#include "wav.h"

#include <gmock/gmock.h>

namespace Engine::Testing {
namespace {

TEST(AudioClips, ReadWaveFilesOfEverySampleKindAsSixteenBits) {
    struct Case {
        std::uint16_t format;
        int bits;
        // Half and a quarter differ in size and sign, so swapped channels or a wrong sign would
        // show.
        Bytes data; ///< One stereo frame: a positive half and a negative quarter.
    };
    float half = 0.5F;
    float quarter = -0.25F;
    Bytes floats(8);
    // The bit patterns are copied as they lie in memory, which matches the file's order on a
    // little-endian machine.
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &quarter, 4);
    // Samples of 8 bits are unsigned around 128, so 192 is 64/128 = 0.5 and 96 is -32/128 = -0.25.
    // The wider integers are signed and store their low byte first: 0x00, 0x40 is 0x4000 = 16384.
    const std::vector<Case> cases = {
        {1, 8, {192, 96}},
        {1, 16, {0x00, 0x40, 0x00, 0xE0}},
        {1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0}},
        {1, 32, {0, 0, 0x00, 0x40, 0, 0, 0x00, 0xE0}},
        {3, 32, floats},
    };
    for (const Case& c : cases) {
        const Ref<AudioClip> clip = AudioClip::FromWav(Wav(c.format, 2, 8000, c.bits, c.data), "clip");
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_EQ(clip->Frequency(), 8000);
        ASSERT_EQ(clip->FrameCount(), 1) << c.bits;
        // The tolerance allows for scaling by 32767 as well as by 32768.
        EXPECT_NEAR(clip->Samples()[0], 16384, 2) << c.bits;
        EXPECT_NEAR(clip->Samples()[1], -8192, 2) << c.bits;
    }
    const Ref<AudioClip> second = AudioClip::FromWav(Wav(1, 1, 44100, 16, Sine(440, 44100, 0.5F)), "sine");
    EXPECT_FLOAT_EQ(second->Length(), 0.5F);
}

TEST(AudioClips, RefuseWhatIsNoPlayableWave) {
    const Bytes good = Wav(1, 1, 8000, 16, Bytes(8));
    // The data chunk still claims eight bytes, of which five are left.
    Bytes cut(good.begin(), good.end() - 3);
    // The first 36 bytes are the 12 of the RIFF header and the 24 of the format chunk, so the data
    // chunk is gone entirely.
    Bytes noData(good.begin(), good.begin() + 36);
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {Bytes{1, 2, 3}, "is no WAVE file"},
        {cut, "is cut short"},
        {noData, "has no samples"},
        {Wav(2, 1, 8000, 4, Bytes(8)), "cannot be played"},
        {Wav(1, 3, 8000, 16, Bytes(12)), "3 channels"},
    };
    for (const auto& [bytes, message] : cases) {
        try {
            AudioClip::FromWav(bytes, "bad.wav");
            // Reached when nothing was thrown; an exception of another type leaves the loop and
            // fails the test as well.
            ADD_FAILURE() << message;
        } catch (const FormatError& error) {
            EXPECT_THAT(error.what(), testing::AllOf(testing::HasSubstr("bad.wav"), testing::HasSubstr(message)));
        }
    }
}

TEST(AudioSources, PlayOnWithoutASoundDeviceAsIfTheyWereHeard) {
    // 500 samples at 1000 Hz last half a second.
    const Ref<AudioClip> clip = Make<AudioClip>(1, 1000, std::vector<std::int16_t>(500));
    const Ref<SceneObject> object = SceneObject::New("Speaker");
    const Ref<AudioSource> source = object->AddComponent<AudioSource>();
    source->clip = clip;
    EXPECT_EQ(Audio::GetDevice().Name(), "silent");

    source->Play();
    ::Testing::StepFrames(15, 0.02F);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.3F, 1e-4F);
    source->SetPitch(2);
    ::Testing::StepFrames(4, 0.02F);
    EXPECT_NEAR(source->Time(), 0.3F + 4 * 0.04F, 1e-4F) << "at twice the speed";
    ::Testing::StepFrames(2, 0.02F);
    // From 0.46 s two more frames of 0.04 s would reach 0.54 s, past the end of the clip.
    EXPECT_FALSE(source->IsPlaying()) << "the clip ended";

    source->SetLoop(true);
    source->SetPitch(1);
    source->Play();
    ::Testing::StepFrames(30, 0.02F);
    EXPECT_TRUE(source->IsPlaying());
    // Thirty frames make 0.6 s, which wraps around the clip of 0.5 s to 0.1 s.
    EXPECT_NEAR(source->Time(), 0.1F, 1e-3F);
    source->Pause();
    ::Testing::StepFrames(5, 0.02F);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.1F, 1e-3F);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSources, ASourceThatPlaysOnAwakeStartsWithItsObject) {
    const Ref<SceneObject> object = SceneObject::New("Speaker");
    // The object is switched off first so that the clip is in place by the time the source awakes.
    object->SetActive(false);
    const Ref<AudioSource> source = object->AddComponent<AudioSource>();
    source->clip = Make<AudioClip>(1, 1000, std::vector<std::int16_t>(500));
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());

    // A new device ends what the old one played.
    Audio::SetDevice(nullptr);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

} // namespace
} // namespace Engine::Testing
