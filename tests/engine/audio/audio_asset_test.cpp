/*
 * Packs a small resources folder into a bundle, opens it and loads sounds from it by name, so that
 * the way from a wave file to a playing source is covered as a whole. The fixture builds the
 * bundle anew for each test. One test follows a good sound through a template to a source, the
 * other checks that a bad one yields nothing but a logged error.
 */
#include "engine/audio/audio_source.h"
#include "engine/content/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/wave_file.h"
#include "tools/pack/bundles/bundle_writer.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

/// A resources folder with a generated sound, a template of a speaker that plays it, and a file that is no sound.
class SoundFolder : public testing::Test {
protected:
    void SetUp() override {
        const std::vector<float> samples = {0, 0.5F, 1, 0.5F, 0, -0.5F, -1, -0.5F};
        const Bytes wav = Testing::WaveFile16(1, 8000, SoundFromFloats(samples, 1, 8000).samples);
        folder_.Write("Resources/Sounds/beep.wav", AsText(wav));
        // The marks of a wave file are there, but the seven bytes after them are too few for a
        // chunk header.
        folder_.Write("Resources/Sounds/broken.wav", "RIFF....WAVEnothing");
        folder_.Write("Resources/Speaker.json",
                      R"({"components": [{"type": "AudioSource", "clip": "@Sounds/beep", "volume": 0.5}]})");
        // The bundle is written from the files on disk, so they must be in place before this call.
        Tarn::Pack::WriteResourcesFolder(folder_ / "Resources", folder_ / "resources.bundle");
        Resources::Open(folder_ / "resources.bundle");
    }

    Testing::TempFolder folder_;
};

TEST_F(SoundFolder, AWaveFileIsAClipThatTemplatesReferTo) {
    const Ref<AudioClip> beep = Resources::Load<AudioClip>("Sounds/beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->Name(), "Sounds/beep");
    EXPECT_EQ(beep->Frames(), 8);
    EXPECT_EQ(beep->Frequency(), 8000);
    // The third sample is the full 1.0, which becomes the highest 16-bit value.
    EXPECT_EQ(beep->Sound()->samples[2], 32767);

    const Ref<SceneObject> speaker = Instantiate(Resources::Load<SceneObject>("Speaker"));
    const Ref<AudioSource> source = speaker->GetComponent<AudioSource>();
    EXPECT_EQ(source->Clip(), beep);
    EXPECT_FLOAT_EQ(source->Volume(), 0.5F);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SoundFolder, AFileThatIsNoSoundIsReportedByName) {
    const Testing::LogCapture log;
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/broken"));
    bool named = false;
    // It is enough that one of the logged lines names the file.
    for (const std::string& line : log.Errors()) named = named || line.find("broken") != std::string::npos;
    EXPECT_TRUE(named) << "errors: " << log.Errors().size();
}

} // namespace
