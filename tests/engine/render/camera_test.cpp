#include "engine/render/camera.h"

#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

constexpr float kNear = 1e-3F;

Ref<Camera> NewCamera(Vector3 position, Quaternion rotation = kNoRotation) {
    const Ref<SceneObject> object = SceneObject::New("Camera");
    object->GetTransform()->SetPosition(position);
    object->GetTransform()->SetRotation(rotation);
    return object->AddComponent<Camera>();
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = kNear) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public testing::Test {
protected:
    void SetUp() override {
        Graphics::SetDevice(std::make_shared<RecordingDevice>(RecordingDevice::DefaultInfo(), Vector2Int(800, 400)));
    }
};

TEST_F(CameraTest, PerspectiveCameraPutsWhatIsAheadInTheMiddleAndMeasuresDistanceAlongItsAxis) {
    const Ref<Camera> camera = NewCamera({0, 0, -10});
    ExpectNear(camera->WorldToViewportPoint({0, 0, 0}), {0.5F, 0.5F, 10});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 5}), {400, 200, 15});

    // The top edge of the view lies at tan(30°) × distance above the axis; the world's x runs to the right.
    const float top = std::tan(30 * kDegreesToRadians) * 10;
    ExpectNear(camera->WorldToViewportPoint({0, top, 0}), {0.5F, 1, 10});
    ExpectNear(camera->WorldToViewportPoint({2 * top, 0, 0}), {1, 0.5F, 10});
}

TEST_F(CameraTest, ConversionsGoBothWaysInEitherProjection) {
    struct Case {
        bool orthographic;
        Vector3 position;
        Vector3 euler;
        Rect rect;
    };
    const Case cases[] = {
        {false, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        {false, {3, 20, -4}, {60, 30, 0}, {0, 0, 1, 1}},
        {true, {0, 30, 0}, {90, 0, 0}, {0, 0, 1, 1}},
        {true, {5, 5, -5}, {20, -45, 10}, {0.25F, 0.5F, 0.5F, 0.5F}},
    };
    const Vector3 points[] = {{0, 0, 0}, {1.5F, -2, 3}, {-4, 0.5F, 7}};
    for (const Case& each : cases) {
        const Ref<Camera> camera = NewCamera(each.position, FromEuler(each.euler));
        camera->orthographic = each.orthographic;
        camera->rect = each.rect;
        for (const Vector3 world : points) {
            SCOPED_TRACE(testing::Message() << each.orthographic << " " << world.x << "," << world.y << "," << world.z);
            const Vector3 screen = camera->WorldToScreenPoint(world);
            ExpectNear(camera->ScreenToWorldPoint(screen), world, 2e-3F);
            const Vector3 viewport = camera->WorldToViewportPoint(world);
            ExpectNear(camera->ViewportToWorldPoint(viewport), world, 2e-3F);
            ExpectNear(camera->ViewportToScreenPoint(viewport), screen, 2e-2F);

            // The ray through the screen point passes through the world point.
            const Ray ray = camera->ScreenPointToRay(Vector2(screen));
            const Vector3 toPoint = world - ray.origin;
            ExpectNear(ray.GetPoint(glm::dot(toPoint, ray.direction)), world, 2e-3F);
        }
        DestroyImmediate(camera->Owner());
    }
}

TEST_F(CameraTest, OrthographicCameraShowsTwiceItsSizeInHeightAndTheAspectInWidth) {
    const Ref<Camera> camera = NewCamera({0, 0, -1});
    camera->orthographic = true;
    camera->orthographicSize = 2;
    ExpectNear(camera->WorldToScreenPoint({0, 2, 9}), {400, 400, 10});
    ExpectNear(camera->WorldToScreenPoint({-4, -2, 0}), {0, 0, 1});
    ExpectNear(camera->ScreenToWorldPoint({800, 200, 5}), {4, 0, 4});
}

TEST_F(CameraTest, ScreenPointsCountFromTheCornerOfTheCameraRectangle) {
    const Ref<Camera> camera = NewCamera({0, 0, -10});
    camera->rect = {0.5F, 0, 0.5F, 1};
    EXPECT_EQ(camera->PixelRect(), (RectInt{400, 0, 400, 400}));
    EXPECT_FLOAT_EQ(camera->Aspect(), 1);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {600, 200, 10});

    camera->targetTexture = Make<RenderTexture>(64, 32);
    EXPECT_EQ(camera->PixelRect(), (RectInt{32, 0, 32, 32}));
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    const Ref<Camera> camera = NewCamera({});
    EXPECT_TRUE(camera->SeesLayer(0));
    EXPECT_TRUE(camera->SeesLayer(31));
    camera->cullingMask = 1 << 5 | 1 << 9;
    EXPECT_FALSE(camera->SeesLayer(0));
    EXPECT_TRUE(camera->SeesLayer(5));
    EXPECT_TRUE(camera->SeesLayer(9));
    EXPECT_FALSE(camera->SeesLayer(32));
}

TEST_F(CameraTest, StackTakesEachOverlayOnceAndNeverItself) {
    const Ref<Camera> base = NewCamera({});
    const Ref<Camera> overlay = NewCamera({});
    base->AddToStack(overlay);
    base->AddToStack(overlay);
    EXPECT_THAT(base->CameraStack(), testing::ElementsAre(overlay));
    EXPECT_THROW(base->AddToStack(base), ArgumentError);
    base->RemoveFromStack(overlay);
    EXPECT_TRUE(base->CameraStack().empty());
}

TEST_F(CameraTest, BaseCamerasDrawByDepthThenByOrderOfEnabling) {
    const Ref<Camera> late = NewCamera({});
    late->depth = 5;
    const Ref<Camera> first = NewCamera({});
    first->depth = -1;
    const Ref<Camera> second = NewCamera({});
    second->depth = 5;
    const Ref<Camera> overlay = NewCamera({});
    overlay->renderType = CameraRenderType::Overlay;
    EXPECT_THAT(Camera::BaseCamerasInOrder(), testing::ElementsAre(first.Get(), late.Get(), second.Get()));

    first->SetEnabled(false);
    EXPECT_THAT(Camera::BaseCamerasInOrder(), testing::ElementsAre(late.Get(), second.Get()));
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

TEST(CameraTemplate, ReadsItsFieldsAndItsStackFromATemplateAndCopiesThemWithIt) {
    RegisterTypes<Camera>();
    const Ref<SceneObject> original = LoadTemplate(Json::Parse(R"({
        "name": "Battle",
        "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 12, "depth": 2,
                        "cullingMask": 33, "clearFlags": "Depth", "backgroundColor": "#FF0000",
                        "rect": [0, 0, 0.5, 1], "cameraStack": ["#Ui"]}],
        "children": [{"name": "Ui", "components": [{"type": "Camera", "renderType": "Overlay"}]}]
    })",
                                                               "camera.json"));

    const Ref<SceneObject> copy = Instantiate(original);
    const Ref<Camera> camera = copy->GetComponent<Camera>();
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 12);
    EXPECT_FLOAT_EQ(camera->depth, 2);
    EXPECT_TRUE(camera->SeesLayer(5));
    EXPECT_FALSE(camera->SeesLayer(1));
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::Depth);
    EXPECT_EQ(camera->backgroundColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(camera->rect, (Rect{0, 0, 0.5F, 1}));
    const Ref<Camera> overlay = copy->FindChild("Ui")->GetComponent<Camera>();
    EXPECT_EQ(overlay->renderType, CameraRenderType::Overlay);
    EXPECT_THAT(camera->CameraStack(), testing::ElementsAre(overlay));
    DestroyImmediate(original);
}

} // namespace
} // namespace Engine
