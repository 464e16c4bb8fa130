/*
 * Takes camera snapshots through a RecordingDevice and checks textures, materials and layers
 * rather than pixels. UIBlurLayer makes one reduced snapshot, shows it in a RawImage and disables
 * itself; TarnUISceneImage points a camera at a texture of its rectangle's size. The first three
 * tests also follow the count of temporary render textures, where one that is not given back would
 * show up.
 */
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "support/frames.h"
#include "ui/tarn_ui_scene_image.h"
#include "ui/ui_blur_layer.h"

#include <gmock/gmock.h>

namespace Tarn::Framework::UI {
namespace {

using namespace Engine;

constexpr const char* kVertex = "#version 310 es\nvoid main() {}\n";
constexpr const char* kFragment = "#version 310 es\nvoid main() {}\n";

class Snapshots : public testing::Test {
protected:
    void SetUp() override {
        // The screen size matters to the blur test, which expects a quarter of it: 1080 / 4 = 270
        // by 1920 / 4 = 480.
        Graphics::SetDevice(std::make_shared<RecordingDevice>(RecordingDevice::DefaultInfo(), Vector2Int{1080, 1920}));
        RegisterUiTypes();
        const ShaderPass pass{kVertex, kFragment, {}};
        Shader::Register("UI/UIBlurLayer", {pass, pass, pass});
        Shader::Register("UI/Unlit/Transparent", {pass});
    }

    Ref<UIBlurLayer> Blur(int iterations) {
        const Ref<SceneObject> object = SceneObject::New("Blur");
        // The object stays inactive until blurIterations is set, so the layer is enabled with its
        // final value.
        object->SetActive(false);
        object->AddComponent<Camera>();
        object->AddComponent<RectTransform>();
        object->AddComponent<RawImage>();
        const Ref<UIBlurLayer> blur = object->AddComponent<UIBlurLayer>();
        blur->blurIterations = iterations;
        object->SetActive(true);
        return blur;
    }
};

TEST_F(Snapshots, TheBlurTakesOneReducedSnapshotShowsItAndSwitchesOff) {
    const Ref<UIBlurLayer> blur = Blur(1);
    // The camera is off as soon as the layer is active; the snapshot comes with the frames stepped
    // below.
    EXPECT_FALSE(blur->_camera->Enabled());
    ::Testing::StepFrames(3);
    ASSERT_TRUE(blur->MainTexture());
    EXPECT_EQ(blur->MainTexture()->Width(), 270);
    EXPECT_EQ(blur->MainTexture()->Height(), 480);
    EXPECT_EQ(blur->_rawImage->GetTexture(), blur->MainTexture());
    EXPECT_TRUE(blur->_rawImage->Enabled());
    EXPECT_EQ(blur->_rawImage->GetColor(), blur->blurColor);
    EXPECT_FALSE(blur->_camera->Enabled());
    EXPECT_FALSE(blur->Enabled());
    // With one iteration the value left on the material is 1.25; the test with three ends at 3.25,
    // one more per extra iteration.
    EXPECT_FLOAT_EQ(blur->material()->GetFloat("_DownSampleValue"), 1.25F);
    // The one still in use is the snapshot itself, which goes back when the object is destroyed.
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 1) << "each pass's texture is given back once read";

    ::Testing::StepFrames(20);
    EXPECT_EQ(blur->_rawImage->GetTexture(), blur->MainTexture()) << "the snapshot stays";
    DestroyImmediate(blur->Owner());
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);
}

TEST_F(Snapshots, EachIterationSpreadsTheBlurFurther) {
    const Ref<UIBlurLayer> blur = Blur(3);
    ::Testing::StepFrames(3);
    EXPECT_FLOAT_EQ(blur->material()->GetFloat("_DownSampleValue"), 3.25F);
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 1);
}

TEST_F(Snapshots, ASceneImageRendersItsCameraAtItsSizeAndASecondSetUpReplacesTheMaterial) {
    const Ref<SceneObject> view = SceneObject::New("View");
    // Both fractions are dropped, not rounded: 256.7 gives a width of 256.
    view->AddComponent<RectTransform>()->SetSizeDelta({256.7F, 128.2F});
    const Ref<RawImage> raw = view->AddComponent<RawImage>();
    const Ref<Camera> camera = SceneObject::New("Camera")->AddComponent<Camera>();
    const Ref<TarnUISceneImage> scene = view->AddComponent<TarnUISceneImage>();
    scene->image = raw;
    scene->camera = camera;
    ::Testing::StepFrames(1);
    ASSERT_TRUE(scene->theRT);
    EXPECT_EQ(scene->theRT->Width(), 256);
    EXPECT_EQ(scene->theRT->Height(), 128);
    EXPECT_EQ(scene->theRT->DepthBits(), 24);
    EXPECT_EQ(camera->target, scene->theRT);
    EXPECT_EQ(raw->GetMaterial(), scene->theMT);

    // Held across SetRT to show that the old material is destroyed, since a Ref to a destroyed
    // object tests false. The count staying at one shows that the old texture was given back too.
    const Ref<Material> first = scene->theMT;
    scene->SetRT();
    EXPECT_FALSE(first);
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 1);
    scene->TryRelease();
    EXPECT_FALSE(camera->target);
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);
}

TEST_F(Snapshots, AttachedObjectsTakeTheLowestLayerTheCameraSees) {
    const Ref<SceneObject> view = SceneObject::New("View");
    const Ref<TarnUISceneImage> scene = view->AddComponent<TarnUISceneImage>();
    const Ref<SceneObject> model = SceneObject::New("Model");
    scene->AttachChild(model->GetTransform());
    EXPECT_FALSE(model->Parent()) << "nothing without a camera";
    EXPECT_EQ(scene->GetDefaultLayer(), 0);

    scene->camera = SceneObject::New("Camera")->AddComponent<Camera>();
    // Bits 5 and 9 are set, and the lowest one wins: layer 5.
    scene->camera->layerMask = (1 << 5) | (1 << 9);
    scene->AttachChild(model->GetTransform());
    EXPECT_EQ(model->Parent(), scene->camera->Owner());
    EXPECT_EQ(model->Layer(), 5);
    scene->AttachChild(model->GetTransform(), "UIScene");
    EXPECT_EQ(model->Layer(), kUiSceneLayer);
    const Ref<SceneObject> stray = SceneObject::New("Stray");
    // The layer name has to be looked up before the parent is changed for the next check to hold.
    EXPECT_THROW(scene->AttachChild(stray->GetTransform(), "NoSuchLayer"), ArgumentError);
    EXPECT_FALSE(stray->Parent()) << "a refused layer leaves the object where it was";
    // -1 has all bits set, so the lowest layer seen is 0, the same answer as without a camera.
    scene->camera->layerMask = -1;
    EXPECT_EQ(scene->GetDefaultLayer(), 0);
}

} // namespace
} // namespace Tarn::Framework::UI
