/*
 * Draws a world's entities grouped by look. Each update lists the shared `RenderMesh` values,
 * narrows one query to each value in turn, gathers the matrices of the entities that match and
 * submits them together. The excluded component types form one list for the process, read when a
 * system is created.
 */
#include "engine/render/render_mesh.h"

#include "engine/base/scope_exit.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/render/renderer.h"

#include <algorithm>

namespace Engine {
namespace {

std::vector<int>& Excluded() {
    static std::vector<int> types;
    return types;
}

} // namespace

void RenderMeshSystem::ExcludeComponentType(int type) {
    std::vector<int>& types = Excluded();
    if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
}

std::vector<int> RenderMeshSystem::ExcludedComponentTypes() {
    return Excluded();
}

void RenderMeshSystem::OnCreate() {
    query_ = RegisterQuery(QueryDescription().All<RenderMesh, LocalToWorld>().NoneOf(Excluded()));
}

void RenderMeshSystem::OnUpdate() {
    GetWorld().GetSharedValues(renderMeshes_);
    // Takes the filter off however the loop ends, also when a draw throws.
    const ScopeExit resetFilter([this] { query_.ResetFilter(); });
    for (const RenderMesh& renderMesh : renderMeshes_) {
        // Such a value can come from `MeshRenderer::Convert`, which passes on a null material when
        // the renderer has none.
        if (!renderMesh.IsDrawable()) continue;
        query_.SetFilter(renderMesh);
        matrices_.clear();
        query_.ForEach([this](const LocalToWorld& transform) { matrices_.push_back(transform.value); });
        // A value can be listed and still match nothing, for instance when all its entities carry
        // an excluded component.
        if (matrices_.empty()) continue;
        Graphics::DrawInstanced(renderMesh.mesh, renderMesh.subMesh, renderMesh.material, matrices_, nullptr,
                                {.layer = renderMesh.layer,
                                 .camera = nullptr,
                                 .shadows = renderMesh.castShadows,
                                 .receiveShadows = renderMesh.receiveShadows});
    }
}

void RegisterRenderSystems() {
    RegisterTypes<MeshRenderer, SkinnedMeshRenderer>();
    RegisterSystems<UpdatePresentationSystemGroup, RenderMeshSystem>();
}

} // namespace Engine
