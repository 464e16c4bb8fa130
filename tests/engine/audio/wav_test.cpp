/*
 * Decodes wave files built in memory and checks samples, lengths and error texts, then does the
 * same for clips generated from floats or filled by a reader callback. Generated clips are also
 * written to a file image and decoded again, which ties the two directions together. The refusals
 * check that bad arguments and damaged files throw instead of giving a wrong clip.
 */
#include "engine/audio/wav.h"
#include "engine/audio/audio_clip.h"
#include "support/wave_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Engine;

using Testing::WaveFile;

TEST(Wav, ReadsEightAndSixteenBitMonoAndStereoPastOtherChunks) {
    const SoundData mono8 = DecodeWav(WaveFile(1, 1, 8000, 8, {128, 255, 0, 192}), "mono8");
    EXPECT_EQ(mono8.channels, 1);
    EXPECT_EQ(mono8.frequency, 8000);
    // Each 8-bit value is moved down by 128 and scaled by 256: 192 becomes 64 * 256.
    EXPECT_EQ(mono8.samples, (std::vector<std::int16_t>{0, 127 * 256, -128 * 256, 64 * 256}));

    const SoundData stereo16 =
        DecodeWav(WaveFile(1, 2, 44100, 16, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}), "stereo16");
    EXPECT_EQ(stereo16.channels, 2);
    EXPECT_EQ(stereo16.Frames(), 2);
    // The last two samples, 0x8000 and 0x7FFF, are the ends of the 16-bit range.
    EXPECT_EQ(stereo16.samples, (std::vector<std::int16_t>{1, -1, -32768, 32767}));
    EXPECT_DOUBLE_EQ(stereo16.Length(), 2.0 / 44100);
}

TEST(Wav, RefusesWhatItCannotPlayWithAClearError) {
    Bytes cut = WaveFile(1, 1, 8000, 16, {1, 0, 2, 0});
    // The header still announces four bytes of samples while two remain.
    cut.resize(cut.size() - 2);
    // Each entry breaks one rule. The half frame, for instance, has three bytes where a stereo
    // frame of 16 bits takes four.
    const struct {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"no riff", Bytes(12, 'x'), "not a RIFF WAVE file"},
        {"float", WaveFile(3, 1, 8000, 32, {0, 0, 0, 0}), "not integer PCM"},
        {"24 bits", WaveFile(1, 1, 8000, 24, {0, 0, 0}), "24-bit samples"},
        {"six channels", WaveFile(1, 6, 8000, 16, Bytes(12)), "6 channels"},
        {"rate", WaveFile(1, 1, 10, 16, {0, 0}), "out of range"},
        {"half a frame", WaveFile(1, 2, 8000, 16, {0, 0, 0}), "within a frame"},
        {"cut short", cut, "cut short"},
    };
    for (const auto& c : cases) {
        try {
            DecodeWav(c.bytes, "sound.wav");
            ADD_FAILURE() << c.what << " was read";
        } catch (const FormatError& error) {
            EXPECT_NE(std::strstr(error.what(), c.message), nullptr) << c.what << ": " << error.what();
            // The name given to the decoder must appear in the message, so that the user can find
            // the file.
            EXPECT_NE(std::strstr(error.what(), "sound.wav"), nullptr) << c.what;
        }
    }
}

TEST(Wav, AGeneratedClipSurvivesTheFileUnchanged) {
    // 2 and -7 lie outside the range of -1 to 1 and must be held at its ends, not wrap around.
    const std::vector<float> samples = {0, 0.5F, -0.5F, 1, -1, 2, -7, 0.25F};
    const Ref<AudioClip> clip = AudioClip::Create("tone", samples, 2, 22050);
    EXPECT_EQ(clip->Frames(), 4);
    EXPECT_FLOAT_EQ(clip->Length(), 4.0F / 22050);
    // Samples are scaled by 32767 and rounded: 0.5 gives 16383.5 and so 16384, and -1 gives
    // -32767, not -32768.
    EXPECT_EQ(clip->Sound()->samples,
              (std::vector<std::int16_t>{0, 16384, -16384, 32767, -32767, 32767, -32767, 8192}));

    const SoundData read = DecodeWav(Testing::WaveFile16(2, 22050, clip->Sound()->samples), "tone.wav");
    EXPECT_EQ(read.channels, 2);
    EXPECT_EQ(read.frequency, 22050);
    EXPECT_EQ(read.samples, clip->Sound()->samples);

    EXPECT_THROW(AudioClip::Create("odd", samples, 3, 22050), ArgumentError);
    // Three samples do not fill a whole number of stereo frames.
    EXPECT_THROW(AudioClip::Create("half", std::span(samples).first(3), 2, 22050), ArgumentError);
}

TEST(Wav, AClipOfAReaderTakesItsBlocksInOrderAndIsSilentWhereABlockFallsShort) {
    std::vector<std::size_t> asked;
    std::vector<int> positions;
    const AudioClip::SampleReader reader([&](std::shared_ptr<std::vector<float>> block) {
        asked.push_back(block->size());
        if (asked.size() == 1) {
            std::fill(block->begin(), block->end(), 0.5F);
        } else {
            block->assign(4, 1.0F); // shorter than asked
        }
    });
    const Ref<AudioClip> clip =
        AudioClip::Create("read", 3000, 2, 22050, reader, [&](int frame) { positions.push_back(frame); });
    // 3000 stereo frames are 6000 samples: a full block of 4096 and the remaining 1904. The reader
    // has already run when `Create` returns.
    EXPECT_EQ(asked, (std::vector<std::size_t>{4096, 1904}));
    EXPECT_EQ(positions, std::vector<int>{0});
    const std::vector<std::int16_t>& samples = clip->Sound()->samples;
    ASSERT_EQ(samples.size(), 6000U);
    EXPECT_EQ(samples[4095], 16384);
    EXPECT_EQ(samples[4096], 32767);
    EXPECT_EQ(samples[4099], 32767);
    // The second block brought four samples, at 4096 to 4099; the rest of the clip stays silent.
    EXPECT_EQ(samples[4100], 0);
    EXPECT_EQ(samples[5999], 0);

    EXPECT_EQ(AudioClip::Create("quiet", 8, 1, 22050, nullptr)->Sound()->samples, std::vector<std::int16_t>(8));
    // Emptied so that the check at the end shows that a refused clip never called the reader.
    asked.clear();
    EXPECT_THROW(AudioClip::Create("odd", 8, 3, 22050, reader), ArgumentError);
    EXPECT_THROW(AudioClip::Create("negative", -1, 1, 22050, reader), ArgumentError);
    // Twice this many frames overflows a 32-bit count of samples.
    EXPECT_THROW(AudioClip::Create("endless", 2147483647, 2, 192000, reader), ArgumentError);
    EXPECT_THROW(AudioClip::Create("ten minutes", 600 * 1000, 1, 1000, reader), ArgumentError);
    EXPECT_TRUE(asked.empty());
}

} // namespace
