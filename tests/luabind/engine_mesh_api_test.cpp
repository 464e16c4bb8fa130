/*
 * A script fills a mesh from plain Lua tables and puts it on a renderer; one stepped frame then
 * has to show up as one draw on a recording device. The test keeps its own pointer to the device
 * to read the draws afterwards.
 */
#include "api_fixture.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "support/frames.h"

namespace Tarn::LuaBind {
namespace {

class EngineMeshApiTest : public Testing::ApiTest {};

TEST_F(EngineMeshApiTest, AScriptBuildsAMeshAndShowsItWithAMeshRenderer) {
    auto device = std::make_shared<Engine::RecordingDevice>();
    Engine::Graphics::SetDevice(device);
    Run(R"(
        local eye = Engine.SceneObject.New("eye")
        eye.transform.position = Engine.Vector3.New(0, 0, -10)
        eye:AddComponent(typeof(Engine.Camera))
        local V = Engine.Vector3.New
        mesh = Engine.Mesh.New("ground")
        mesh.vertices = {V(0, 0, 0), V(1, 0, 0), V(0, 0, 1)}
        mesh.colors = {Engine.Color.New(1, 0, 0, 1), Engine.Color.New(0, 1, 0, 1), Engine.Color.New(0, 0, 1, 1)}
        mesh.triangles = {0, 2, 1}
        ground = Engine.SceneObject.New("ground")
        renderer = ground:AddComponent(typeof(Engine.MeshRenderer))
        renderer.mesh = mesh
        renderer.material = Engine.Material.New(Engine.Shader.Find("Engine/Unlit"))
    )");
    EXPECT_EQ(Eval("mesh.vertexCount"), "3");
    // Arrays read back from the engine count from 0: in 0, 2, 1 the entry at 1 is 2.
    EXPECT_EQ(Eval("mesh.triangles[1]"), "2");
    // Three vertices allow the indices 0 to 2.
    EXPECT_EQ(ErrorOf("mesh.triangles = {0, 1, 7}"), "Mesh \"ground\" has 3 vertices; index 7 names none");
    Testing::StepFrames();
    // Asserted, not expected, because the next line reads the first draw.
    ASSERT_EQ(device->Draws().size(), 1U);
    EXPECT_EQ(device->Draws()[0].mesh, "ground");
}

} // namespace
} // namespace Tarn::LuaBind
