#include "battle/components/components.h"
#include "battle/render/draw_systems.h"
#include "battle/render/skinning.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/render/camera.h"
#include "engine/render/recording_device.h"
#include "engine/scene/scene_object.h"

#include <benchmark/benchmark.h>

// The skinned drawing of one frame, from the world's presentation to the device, for many units of one figure: one
// instanced draw against one draw per unit. The recording device stands in for the graphics card, so this measures
// the work on the main thread and the job workers.

namespace {

using namespace pell::ruk;

template <class DrawSystem>
void DrawFrame(benchmark::State& state) {
    Engine::Graphics::SetDevice(std::make_shared<Engine::RecordingDevice>());
    systems::RegisterSkinningShaders();
    const Engine::Ref<Engine::SceneObject> eye = Engine::SceneObject::New("camera");
    eye->AddComponent<Engine::Camera>();
    {
        Engine::World world("Bench");
        world.CreateSystems<Engine::UpdatePresentationSystemGroup, DrawSystem>();
        const auto mesh = Engine::Mesh::Quad();
        const auto material = Engine::Make<Engine::Material>(Engine::Shader::Find(systems::kSkinningShader));
        for (int i = 0; i < state.range(0); ++i) {
            const Engine::Vector3 at(static_cast<float>(i % 50), 0, static_cast<float>(i / 50));
            world.CreateEntity(Engine::RenderMesh{mesh, material},
                               Engine::LocalToWorld{Engine::ComposeMatrix(at, Engine::kNoRotation, Engine::Vector3{1})},
                               components::GPUSkinMaterialProperty{{static_cast<float>(i % 20), 120, 0, 0}});
        }
        for (auto _ : state) {
            world.Update(1.0F / 60);
            world.UpdatePresentation();
            Engine::Graphics::DrawFrame();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    Engine::DestroyImmediate(eye);
}

void InstancedDrawing(benchmark::State& state) {
    DrawFrame<systems::DrawGpuSkinMeshSystem>(state);
}

void OneDrawPerUnit(benchmark::State& state) {
    DrawFrame<systems::SimpleDrawMeshSystem>(state);
}

} // namespace

BENCHMARK(InstancedDrawing)->Arg(2000);
BENCHMARK(OneDrawPerUnit)->Arg(2000);
