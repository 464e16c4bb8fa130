/*
 * Keeps a list of the enabled renderers and draws them from a single frame-loop handler that they
 * share. `OnEnable` and `OnDisable` keep the list up to date; `Convert` works apart from it and
 * copies the same settings into a component on an entity.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/ecs/world.h"
#include "engine/render/render_mesh.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

#include <algorithm>

namespace Engine {
namespace {

const bool registered = (RegisterTypes<MeshRenderer>(), true);

std::vector<MeshRenderer*>& Drawn() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}

} // namespace

void MeshRenderer::Describe(Description<MeshRenderer> renderer) {
    renderer.Base<SceneComponent>()
        .Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("subMesh", &MeshRenderer::subMesh)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::Convert(Entity entity, Conversion& conversion) {
    // The layer is read once, here, so a later change to the object's layer does not reach the
    // entity.
    conversion.GetWorld().AddComponent(
        entity, RenderMesh{mesh, material, subMesh, Owner()->Layer(), castShadows, receiveShadows});
}

void MeshRenderer::Draw() const {
    if (!mesh || !material) return;
    Graphics::Draw(
        mesh, GetTransform()->LocalToWorld(), material,
        {.layer = Owner()->Layer(), .camera = nullptr, .shadows = castShadows, .receiveShadows = receiveShadows},
        subMesh);
}

void MeshRenderer::DrawAll() {
    // Runs over a copy, so that a change to the list during the pass cannot invalidate the
    // iteration.
    for (const MeshRenderer* renderer : std::vector<MeshRenderer*>(Drawn())) renderer->Draw();
}

void MeshRenderer::OnEnable() {
    // The static's initialiser runs once, so the first renderer enabled adds the handler for all
    // of them.
    static const bool hooked = (
        FrameLoop::On(FramePhase::Presentation) += [] { DrawAll(); }, true);
    (void)hooked;
    Drawn().push_back(this);
}

void MeshRenderer::OnDisable() {
    std::erase(Drawn(), this);
}

} // namespace Engine
