/*
 * Checks that entities holding a RenderMesh and a LocalToWorld are drawn as instanced batches, and
 * that a MeshRenderer on a scene object draws too and converts into such an entity. The fixture
 * sets up a recording device, a camera and two materials. MakeWorld then registers the render
 * systems and creates the default world, which Unit needs. A test makes entities, steps a frame
 * and compares the material names and instance counts that the device recorded.
 */
#include "engine/render/render_mesh.h"

#include "engine/ecs/conversion.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/render/camera.h"
#include "engine/render/recording_device.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

using Command = RecordingDevice::Command;
using Testing::StepFrames;

/// A component that the stock renderer is told to leave alone, as a game does for entities it draws itself.
struct DrawnElsewhere {};
// A second excluded type shows that naming one more exclusion does not replace the first.
struct AlsoDrawnElsewhere {};

class RenderMeshTest : public testing::Test {
protected:
    void SetUp() override {
        DeviceInfo info = RecordingDevice::DefaultInfo();
        // The low limit makes a split easy to reach: 150 instances already need two draws.
        info.maxInstancesPerDraw = 100;
        device = std::make_shared<RecordingDevice>(info, Vector2Int(320, 240));
        Graphics::SetDevice(device);
        const Ref<SceneObject> eye = SceneObject::New("camera");
        eye->GetTransform()->SetPosition({0, 0, -10});
        eye->AddComponent<Camera>();
        quad = Mesh::Quad();
        quad->SetName("quad");
        red = NewMaterial("red");
        blue = NewMaterial("blue");
    }

    static Ref<Material> NewMaterial(const char* name) {
        auto material = Make<Material>(Shader::Find("Engine/Unlit"));
        material->SetName(name);
        return material;
    }

    void MakeWorld() {
        // Exclusions are static, so tests that share a process give the same types again, and a
        // repeat has to be harmless.
        RenderMeshSystem::ExcludeComponent<DrawnElsewhere>();
        RenderMeshSystem::ExcludeComponent<AlsoDrawnElsewhere>();
        RegisterRenderSystems();
        world = &World::CreateDefault();
    }

    Entity Unit(const Ref<Material>& material, Vector3 at) {
        Matrix4 placed(1);
        // glm stores columns, so element 3 is the translation.
        placed[3] = Vector4(at, 1);
        return world->CreateEntity(RenderMesh{quad, material}, LocalToWorld{placed});
    }

    /// Material name and instance count of each draw of the last frame.
    std::vector<std::pair<std::string, int>> Draws() const {
        std::vector<std::pair<std::string, int>> draws;
        for (const Command& draw : device->Draws()) draws.emplace_back(draw.material, draw.instances);
        return draws;
    }

    std::shared_ptr<RecordingDevice> device;
    Ref<Mesh> quad;
    Ref<Material> red;
    Ref<Material> blue;
    // Null until MakeWorld runs, so Unit may only be called after it.
    World* world = nullptr;
};

TEST_F(RenderMeshTest, DrawsEachRenderMeshInstancedAndSplitsWhereTheDeviceTakesFewer) {
    MakeWorld();
    // These share mesh and material, so they form one group wherever they stand, and the 150
    // become 100 + 50.
    for (int i = 0; i < 150; ++i) Unit(red, {static_cast<float>(i % 10), 0, 0});
    for (int i = 0; i < 3; ++i) Unit(blue, {0, static_cast<float>(i), 0});
    StepFrames();
    using Draw = std::pair<std::string, int>;
    EXPECT_THAT(Draws(), testing::ElementsAre(Draw{"red", 100}, Draw{"red", 50}, Draw{"blue", 3}));
}

TEST_F(RenderMeshTest, NeverDrawsAnEntityWithAnExcludedComponent) {
    MakeWorld();
    Unit(red, {});
    world->AddComponent<DrawnElsewhere>(Unit(red, {1, 0, 0}));
    world->AddComponent<AlsoDrawnElsewhere>(Unit(blue, {2, 0, 0}));
    // It has the mesh and material of the excluded blue entity, so the exclusion has to work by
    // entity and not by material.
    const Entity later = Unit(blue, {3, 0, 0});
    StepFrames();
    using Draw = std::pair<std::string, int>;
    EXPECT_THAT(Draws(), testing::ElementsAre(Draw{"red", 1}, Draw{"blue", 1}));

    // A component added later takes the entity out from the next frame on.
    world->AddComponent<DrawnElsewhere>(later);
    StepFrames();
    EXPECT_THAT(Draws(), testing::ElementsAre(Draw{"red", 1}));
}

TEST_F(RenderMeshTest, SkipsRenderMeshesWithoutMeshOrMaterial) {
    MakeWorld();
    world->CreateEntity(RenderMesh{nullptr, red}, LocalToWorld{});
    world->CreateEntity(RenderMesh{quad, nullptr}, LocalToWorld{});
    // A material that is valid when the entity is made but destroyed before the frame has to be
    // skipped like a null one.
    const Ref<Material> gone = NewMaterial("gone");
    Unit(gone, {});
    DestroyImmediate(gone);
    StepFrames();
    EXPECT_TRUE(device->Draws().empty());
}

TEST_F(RenderMeshTest, AMeshRendererDrawsItsObjectAndConvertsIntoARenderMesh) {
    MakeWorld();
    const Ref<SceneObject> ground = SceneObject::New("ground");
    ground->GetTransform()->SetPosition({1, 2, 3});
    const Ref<MeshRenderer> renderer = ground->AddComponent<MeshRenderer>();
    StepFrames();
    EXPECT_TRUE(device->Draws().empty()) << "nothing to draw without a mesh and a material";

    renderer->mesh = quad;
    renderer->SetSharedMaterials({red});
    StepFrames();
    using Draw = std::pair<std::string, int>;
    EXPECT_THAT(Draws(), testing::ElementsAre(Draw{"red", 1}));
    renderer->SetEnabled(false);
    StepFrames();
    EXPECT_TRUE(device->Draws().empty());

    // The component was switched off above, so the draw expected at the end has to come from the
    // converted entity.
    Conversion conversion(*world);
    const Entity entity = conversion.Convert(ground);
    const RenderMesh& converted = world->GetShared<RenderMesh>(entity);
    EXPECT_EQ(converted.mesh, quad);
    EXPECT_EQ(converted.material, red);
    EXPECT_EQ(world->GetComponent<LocalToWorld>(entity).Position(), (Vector3{1, 2, 3}));
    StepFrames();
    EXPECT_THAT(Draws(), testing::ElementsAre(Draw{"red", 1})) << "the stock renderer draws the entity";
}

} // namespace
} // namespace Engine
