/*
 * Checks which materials a mesh renderer draws its sub-meshes with, and how property blocks and
 * the renderer's own material copies take part. The fixture puts a quad of two sub-meshes before a
 * camera, and stepping a frame sends its draws to a recording device. Tests then compare material
 * names and sub-mesh numbers, or the tint that came with each draw. Materials are therefore told
 * apart by name.
 */
#include "engine/render/renderer.h"

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"

#include <gmock/gmock.h>

#include <optional>

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::Pair;

Ref<Material> Named(const std::string& name) {
    Ref<Material> material = Make<Material>(Shader::Find("Engine/Unlit"));
    material->SetName(name);
    return material;
}

/// A quad of two sub-meshes, one triangle each, before a camera.
class MeshRendererTest : public testing::Test {
protected:
    void SetUp() override {
        device = std::make_shared<RecordingDevice>();
        Graphics::SetDevice(device);
        SceneObject::New("Eye")->AddComponent<Camera>()->GetTransform()->SetPosition({0, 0, -10});
        mesh = Make<Mesh>("Quad");
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        mesh->SetSubMeshCount(2);
        // The two triangles share the diagonal from vertex 0 to vertex 2 and together cover the
        // quad.
        mesh->SetTriangles({0, 2, 1}, 0);
        mesh->SetTriangles({0, 3, 2}, 1);
        renderer = SceneObject::New("Box")->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
    }

    /// The material and sub-mesh of each draw of the last frame.
    std::vector<std::pair<std::string, int>> Drawn() const {
        std::vector<std::pair<std::string, int>> drawn;
        for (const RecordingDevice::Command& draw : device->Draws()) drawn.emplace_back(draw.material, draw.subMesh);
        return drawn;
    }

    std::shared_ptr<RecordingDevice> device;
    Ref<Mesh> mesh;
    Ref<MeshRenderer> renderer;
};

TEST_F(MeshRendererTest, DrawsEachSubMeshWithItsMaterialAndFurtherMaterialsOverTheLast) {
    renderer->SetSharedMaterials({Named("Stone"), Named("Moss"), Named("Glow")});
    ::Testing::StepFrames();
    // Materials pair with sub-meshes by index. The third has no sub-mesh of its own, so it draws
    // the last one, number 1, once more.
    EXPECT_THAT(Drawn(), ElementsAre(Pair("Stone", 0), Pair("Moss", 1), Pair("Glow", 1)));

    renderer->SetEnabled(false);
    ::Testing::StepFrames();
    EXPECT_TRUE(Drawn().empty());
}

/// Sees the tint that reaches the device with each draw.
class TintPeekingDevice : public RecordingDevice {
public:
    void Draw(const DrawCommand& command) override {
        RecordingDevice::Draw(command);
        // A draw may come without properties, so the pointer is checked before the lookup. A
        // missing block and a missing tint both count as no value.
        const PropertyValue* tint = command.properties ? command.properties->Find("_Tint") : nullptr;
        seen.push_back(tint ? std::optional(std::get<Vector4>(*tint)) : std::nullopt);
    }
    std::vector<std::optional<Vector4>> seen;
};

TEST_F(MeshRendererTest, ItsPropertyBlockGoesWithEachOfItsDrawsAndLeavesTheMaterialAlone) {
    auto peeking = std::make_shared<TintPeekingDevice>();
    // This takes the place of the fixture's device, so Drawn would see nothing of these frames and
    // the test reads what the new device saw.
    Graphics::SetDevice(peeking);
    const Ref<Material> stone = Named("Stone");
    renderer->SetSharedMaterials({stone, Named("Moss")});
    PropertyBlock block;
    block.SetColor("_Tint", {1, 0, 0, 1});
    renderer->SetPropertyBlock(block);
    ::Testing::StepFrames();
    // One entry for each of the two sub-meshes, both with the renderer's tint.
    EXPECT_THAT(peeking->seen, ElementsAre(Vector4(1, 0, 0, 1), Vector4(1, 0, 0, 1)));
    EXPECT_FALSE(stone->Properties().Has("_Tint"));

    peeking->seen.clear();
    // Setting an empty block takes the earlier tint away again.
    renderer->SetPropertyBlock(PropertyBlock{});
    ::Testing::StepFrames();
    EXPECT_THAT(peeking->seen, ElementsAre(std::nullopt, std::nullopt));
}

TEST_F(MeshRendererTest, ItsOwnMaterialsAreCopiesMadeOnceThatItDrawsWithFromThenOn) {
    const Ref<Material> stone = Named("Stone");
    stone->SetColor({0, 0, 1, 1});
    renderer->SetSharedMaterials({stone});
    // The first call copies the shared materials and makes the renderer draw with the copies.
    // Later calls return the same ones, so a change to a copy shows on this renderer and leaves
    // the shared material as it was.
    const std::vector<Ref<Material>> own = renderer->Materials();
    ASSERT_EQ(own.size(), 1U);
    EXPECT_NE(own[0], stone);
    EXPECT_EQ(own[0]->Name(), "Stone (Instance)");
    EXPECT_EQ(renderer->Materials()[0], own[0]) << "made once";
    own[0]->SetColor({1, 0, 0, 1});
    EXPECT_EQ(stone->GetColor(), (Color{0, 0, 1, 1})) << "the asset keeps its colour";
    ::Testing::StepFrames();
    // One material serves one sub-mesh, so sub-mesh 1 is not drawn.
    EXPECT_THAT(Drawn(), ElementsAre(Pair("Stone (Instance)", 0)));

    // New shared materials replace the copies.
    renderer->SetSharedMaterials({Named("Moss")});
    ::Testing::StepFrames();
    EXPECT_THAT(Drawn(), ElementsAre(Pair("Moss", 0)));
}

} // namespace
} // namespace Engine
