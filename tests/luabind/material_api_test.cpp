/*
 * Renders two one-triangle meshes through a recording device and checks that a script can reorder
 * their draws by lowering one material's render queue. The script builds both renderers, the queue
 * is read back through Lua, and a stepped frame yields the draw list to compare.
 */
#include "api_fixture.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "support/frames.h"

namespace Tarn::LuaBind {
namespace {

class MaterialApiTest : public Testing::ApiTest {};

TEST_F(MaterialApiTest, AScriptPutsAMaterialInAnEarlierQueueSoThatWhatItDrawsGoesFirst) {
    auto device = std::make_shared<Engine::RecordingDevice>();
    Engine::Graphics::SetDevice(device);
    Run(R"(
        Engine.SceneObject.New("eye"):AddComponent(typeof(Engine.Camera)).transform.position =
            Engine.Vector3.New(0, 0, -10)
        local V = Engine.Vector3.New
        function Show(name)
            local mesh = Engine.Mesh.New(name)
            mesh.vertices = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}
            mesh.triangles = {0, 1, 2}
            local renderer = Engine.SceneObject.New(name):AddComponent(typeof(Engine.MeshRenderer))
            renderer.mesh = mesh
            renderer.material = Engine.Material.New(Engine.Shader.Find("Engine/Unlit"))
            return renderer.material
        end
        Show("effect")
        ground = Show("ground")
    )");
    EXPECT_EQ(Eval("ground.renderQueue"), "200") << "the unlit shader's transparent queue";
    // The effect is made first and both materials use the same shader, so creation order does not
    // favour the ground; 150 against 200 is what must bring it ahead.
    Run("ground.renderQueue = 150");
    EXPECT_EQ(Eval("ground.renderQueue"), "150");
    Testing::StepFrames();
    ASSERT_EQ(device->Draws().size(), 2U);
    EXPECT_EQ(device->Draws()[0].mesh, "ground");
    EXPECT_EQ(device->Draws()[1].mesh, "effect");
}

} // namespace
} // namespace Tarn::LuaBind
