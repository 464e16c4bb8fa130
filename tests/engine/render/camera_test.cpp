/*
 * Checks how a camera maps between world, viewport and screen, which layers it sees, how overlays
 * stack and in what order base cameras draw. The fixture installs a recording device with a screen
 * of 800 by 400, and the expected pixel numbers rest on that size. Viewport points run from 0 to 1
 * and screen points are in pixels, while the third component of both is the distance along the
 * camera's axis in world units. The last test loads a camera from a template and checks a copy of
 * it.
 */
#include "engine/render/camera.h"

#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

constexpr float kNear = 1e-3F;

// The scene object is not returned, but a caller reaches it through the camera's Owner when it has
// to be destroyed.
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
        // Twice as wide as high, so a camera that fills the screen has an aspect of 2.
        Graphics::SetDevice(std::make_shared<RecordingDevice>(RecordingDevice::DefaultInfo(), Vector2Int(800, 400)));
    }
};

TEST_F(CameraTest, PerspectiveCameraPutsWhatIsAheadInTheMiddleAndMeasuresDistanceAlongItsAxis) {
    const Ref<Camera> camera = NewCamera({0, 0, -10});
    ExpectNear(camera->WorldToViewport({0, 0, 0}), {0.5F, 0.5F, 10});
    // The middle of 800 by 400 is (400, 200), and the point at z = 5 lies 15 in front of a camera
    // at z = -10.
    ExpectNear(camera->WorldToScreen({0, 0, 5}), {400, 200, 15});

    // The top edge of the view lies at tan(30°) × distance above the axis; the world's x runs to the right.
    const float top = std::tan(30 * kDegreesToRadians) * 10;
    ExpectNear(camera->WorldToViewport({0, top, 0}), {0.5F, 1, 10});
    // At distance 10 the top edge is about 5.77 above the axis. The aspect of 2 puts the right
    // edge at twice that, about 11.55.
    ExpectNear(camera->WorldToViewport({2 * top, 0, 0}), {1, 0.5F, 10});
}

TEST_F(CameraTest, ConversionsGoBothWaysInEitherProjection) {
    struct Case {
        bool orthographic;
        Vector3 position;
        Vector3 euler;
        Rect viewport;
    };
    // The cases cover a plain view, a turned one, one straight down and one rolled view that fills
    // just a part of the screen.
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
        camera->viewport = each.viewport;
        for (const Vector3 world : points) {
            SCOPED_TRACE(testing::Message() << each.orthographic << " " << world.x << "," << world.y << "," << world.z);
            const Vector3 screen = camera->WorldToScreen(world);
            ExpectNear(camera->ScreenToWorld(screen), world, 2e-3F);
            const Vector3 viewport = camera->WorldToViewport(world);
            ExpectNear(camera->ViewportToWorld(viewport), world, 2e-3F);
            // Screen values run into the hundreds, so float rounding is larger here than in world
            // units and the tolerance is wider.
            ExpectNear(camera->ViewportToScreen(viewport), screen, 2e-2F);

            // The ray through the screen point passes through the world point.
            const Ray ray = camera->RayThroughScreen(Vector2(screen));
            const Vector3 toPoint = world - ray.origin;
            // The dot product gives the distance along the ray to the spot nearest the world
            // point. That spot equals the point only when the ray passes through it. This relies
            // on a direction of length 1.
            ExpectNear(ray.GetPoint(glm::dot(toPoint, ray.direction)), world, 2e-3F);
        }
        DestroyImmediate(camera->Owner());
    }
}

TEST_F(CameraTest, OrthographicCameraShowsTwiceItsSizeInHeightAndTheAspectInWidth) {
    const Ref<Camera> camera = NewCamera({0, 0, -1});
    camera->orthographic = true;
    // Half a height of 2 shows 4 units over 400 pixels, so one unit is 100 pixels and the width is
    // 8 units.
    camera->halfHeight = 2;
    // y = 2 gives 200 + 2 × 100 = 400, the top edge, and the distance is 9 + 1 = 10.
    ExpectNear(camera->WorldToScreen({0, 2, 9}), {400, 400, 10});
    ExpectNear(camera->WorldToScreen({-4, -2, 0}), {0, 0, 1});
    // The way back: (800 - 400) / 100 = 4 in x, and distance 5 from a camera at z = -1 gives z =
    // 4.
    ExpectNear(camera->ScreenToWorld({800, 200, 5}), {4, 0, 4});
}

TEST_F(CameraTest, ScreenPointsCountFromTheCornerOfTheCameraRectangle) {
    const Ref<Camera> camera = NewCamera({0, 0, -10});
    // The right half of the screen is 400 by 400 and starts at x = 400, so its aspect is 1 and its
    // middle lies at 400 + 200 = 600.
    camera->viewport = {0.5F, 0, 0.5F, 1};
    EXPECT_EQ(camera->PixelViewport(), (RectInt{400, 0, 400, 400}));
    EXPECT_FLOAT_EQ(camera->Aspect(), 1);
    ExpectNear(camera->WorldToScreen({0, 0, 0}), {600, 200, 10});

    camera->target = Make<RenderTexture>(64, 32);
    // The rectangle is now taken from the target's size instead of the screen's: half of 64 gives
    // a start and a width of 32.
    EXPECT_EQ(camera->PixelViewport(), (RectInt{32, 0, 32, 32}));
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    const Ref<Camera> camera = NewCamera({});
    EXPECT_TRUE(camera->SeesLayer(0));
    EXPECT_TRUE(camera->SeesLayer(31));
    camera->layerMask = 1 << 5 | 1 << 9;
    EXPECT_FALSE(camera->SeesLayer(0));
    EXPECT_TRUE(camera->SeesLayer(5));
    EXPECT_TRUE(camera->SeesLayer(9));
    // A mask of 32 bits has layers 0 to 31. A larger number has to give false rather than be used
    // as a shift, which C++ leaves undefined for 32 bits.
    EXPECT_FALSE(camera->SeesLayer(32));
}

TEST_F(CameraTest, StackTakesEachOverlayOnceAndNeverItself) {
    const Ref<Camera> base = NewCamera({});
    const Ref<Camera> overlay = NewCamera({});
    base->AddOverlay(overlay);
    // Adding an overlay a second time is ignored, while adding the camera to itself throws.
    base->AddOverlay(overlay);
    EXPECT_THAT(base->Overlays(), testing::ElementsAre(overlay));
    EXPECT_THROW(base->AddOverlay(base), ArgumentError);
    base->RemoveOverlay(overlay);
    EXPECT_TRUE(base->Overlays().empty());
}

TEST_F(CameraTest, BaseCamerasDrawByDepthThenByOrderOfEnabling) {
    // Enabled first and sharing order 5 with the third camera, so it must draw before that one.
    // Order -1 still goes ahead of both, and the overlay is left out because it is not a base.
    const Ref<Camera> late = NewCamera({});
    late->order = 5;
    const Ref<Camera> first = NewCamera({});
    first->order = -1;
    const Ref<Camera> second = NewCamera({});
    second->order = 5;
    const Ref<Camera> overlay = NewCamera({});
    overlay->role = CameraRole::Overlay;
    EXPECT_THAT(Camera::BasesInDrawingOrder(), testing::ElementsAre(first.Get(), late.Get(), second.Get()));

    first->SetEnabled(false);
    EXPECT_THAT(Camera::BasesInDrawingOrder(), testing::ElementsAre(late.Get(), second.Get()));
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

TEST(CameraTemplate, ReadsItsFieldsAndItsStackFromATemplateAndCopiesThemWithIt) {
    // The template names its component by the text "Camera", so the type has to be registered
    // before loading.
    RegisterTypes<Camera>();
    const Ref<SceneObject> original = LoadTemplate(Json::Parse(R"({
        "name": "Battle",
        "components": [{"type": "Camera", "orthographic": true, "halfHeight": 12, "order": 2,
                        "layerMask": 33, "clear": "Depth", "background": "#FF0000",
                        "viewport": [0, 0, 0.5, 1], "overlays": ["#Ui"]}],
        "children": [{"name": "Ui", "components": [{"type": "Camera", "role": "Overlay"}]}]
    })",
                                                               "camera.json"));

    const Ref<SceneObject> copy = Instantiate(original);
    const Ref<Camera> camera = copy->GetComponent<Camera>();
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->halfHeight, 12);
    EXPECT_FLOAT_EQ(camera->order, 2);
    // The mask 33 is 32 + 1, which selects layers 5 and 0 but not 1.
    EXPECT_TRUE(camera->SeesLayer(5));
    EXPECT_FALSE(camera->SeesLayer(1));
    EXPECT_EQ(camera->clear, CameraClear::Depth);
    // A colour of six hex digits has no alpha, which then becomes 1.
    EXPECT_EQ(camera->background, (Color{1, 0, 0, 1}));
    EXPECT_EQ(camera->viewport, (Rect{0, 0, 0.5F, 1}));
    const Ref<Camera> overlay = copy->FindChild("Ui")->GetComponent<Camera>();
    EXPECT_EQ(overlay->role, CameraRole::Overlay);
    // The reference "#Ui" must lead to the child of the copy. Pointing at the original's child
    // would tie the copy to an object that is destroyed below.
    EXPECT_THAT(camera->Overlays(), testing::ElementsAre(overlay));
    DestroyImmediate(original);
}

} // namespace
} // namespace Engine
