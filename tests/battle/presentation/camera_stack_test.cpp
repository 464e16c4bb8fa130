/*
 * Loads small scenes from JSON and checks what their components do: a scene camera with a camera
 * setting gets the interface camera on its overlay stack, and spinning props turn by their speed
 * over time. `Placed` turns the JSON into a live instance, which the tests inspect at once or
 * after stepping frames of a known length.
 */
#include "battle/presentation/scene_props.h"
#include "battle/presentation/vesk_helper.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "support/frames.h"
#include "ui/oskal_root.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using Engine::Camera;
using Engine::Ref;
using Engine::SceneObject;
using testing::ElementsAre;

/// An instance of a template, in the scene.
Ref<SceneObject> Placed(std::string_view json) {
    // Registration comes before the load because the JSON names its components by type. It runs
    // again on each call, so it has to tolerate repeats.
    RegisterBattleCameraTypes();
    const Ref<SceneObject> made = Engine::LoadTemplate(Engine::Json::Parse(json, "test"));
    const Ref<SceneObject> placed = Engine::Instantiate(made);
    Engine::DestroyImmediate(made);
    return placed;
}

TEST(VeskHelper, StacksTheInterfaceCameraOverTheSceneCameraOfACameraSetting) {
    const Ref<SceneObject> root = SceneObject::New("UIRoot");
    // The right side of an assignment is evaluated first, so the camera is added before the root
    // that refers to it.
    root->AddComponent<OskalRoot>()->m_Camera = root->AddComponent<Camera>();
    const Ref<Camera> uiCamera = OskalRoot::UICamera();

    const Ref<SceneObject> scene = Placed(R"({
        "name": "SceneCamera", "components": [{"type": "Camera"}, {"type": "CameraSetting"}]})");
    const Ref<Camera> sceneCamera = scene->GetComponent<Camera>();
    EXPECT_EQ(uiCamera->role, Engine::CameraRole::Overlay);
    // No frame has been stepped and nothing was stacked by hand: making the instance is enough to
    // stack the camera.
    EXPECT_THAT(sceneCamera->Overlays(), ElementsAre(uiCamera));

    const Ref<Camera> other = SceneObject::New("Other")->AddComponent<Camera>();
    other->role = Engine::CameraRole::Overlay;
    VeskHelper::AddInStack(sceneCamera, other);
    // Adding a camera twice must leave one entry, at the place of the first add.
    VeskHelper::AddInStack(sceneCamera, other);
    EXPECT_THAT(sceneCamera->Overlays(), ElementsAre(uiCamera, other));
    VeskHelper::RemoveFromeStack(sceneCamera, uiCamera);
    EXPECT_THAT(sceneCamera->Overlays(), ElementsAre(other));
    EXPECT_THROW(VeskHelper::AddInStack(nullptr, other), Engine::NullReferenceError);
}

TEST(SceneProps, TheRotatorAndTheWheelTurnByTheirSpeedsPerSecond) {
    const Ref<SceneObject> scene = Placed(R"({"name": "Props", "children": [
        {"name": "Rotator", "components": [{"type": "Rotator", "speed": 30}]},
        {"name": "Wheel", "components": [{"type": "WheelController", "rotateDirection": [1, 0, 0], "rotateSpeed": 20,
                                          "isRotating": true}]},
        {"name": "Still", "components": [{"type": "WheelController", "rotateDirection": [1, 0, 0], "rotateSpeed": 20},
                                         {"type": "AlignmentPlatform"}, {"type": "TestCompression"}]}]})");
    ::Testing::StepFrames(2, 0.5F);
    // Two frames of 0.5 s make one second, so the angle in degrees equals the speed: 30 for the
    // rotator, 20 for the wheel.
    const auto euler = [&](const char* name) { return scene->FindChild(name)->GetTransform()->LocalEulerAngles(); };
    EXPECT_NEAR(euler("Rotator").y, 30, 1e-3);
    EXPECT_NEAR(euler("Wheel").x, 20, 1e-3);
    // It has the wheel's speed but leaves out `isRotating`, so the default has to be standing
    // still.
    EXPECT_NEAR(euler("Still").x, 0, 1e-3);
    Engine::DestroyImmediate(scene);
}

} // namespace
} // namespace pell::ruk
