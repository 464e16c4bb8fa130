/*
 * Draws the GPU-skinned units by one of two routes, picked once from the device's limits. The
 * instanced route works in two passes over the world's render meshes: it counts and gathers each
 * one's matrices and skin values into frame arrays, then issues the draws. The simple route walks
 * the entities and draws them one by one. Both take their entities from `Skinned` and their layer
 * and shadow settings from `SettingsOf`, so a change to either helper reaches both routes.
 */
#include "battle/render/draw_systems.h"

#include "battle/components/animation_components.h"
#include "engine/base/log.h"
#include "engine/base/scope_exit.h"
#include "engine/base/type.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/render/graphics.h"

namespace pell::ruk::systems {
namespace {

using components::GPUSkinMaterialProperty;
using Engine::LocalToWorld;
using Engine::Matrix4;
using Engine::RenderMesh;
using Engine::Vector4;

/// Vertex-stage buffer inputs that the instanced drawing needs, and compute-stage inputs that it needs more than.
constexpr int kMinVertexBuffers = 4;
constexpr int kComputeBuffersAbove = 4;

Engine::DrawSettings SettingsOf(const RenderMesh& renderMesh) {
    return {.layer = renderMesh.layer,
            .camera = nullptr,
            .shadows = renderMesh.castShadows,
            .receiveShadows = renderMesh.receiveShadows};
}

Engine::QueryDescription Skinned() {
    return Engine::QueryDescription().All<RenderMesh, LocalToWorld, GPUSkinMaterialProperty>();
}

} // namespace

// The two buffer limits are compared differently: 4 vertex-stage inputs are enough, while 4
// compute-stage inputs are not. A device with compute shaders and 4 of each gets `kSimple`; with 4
// and 5 it gets `kInstanced`.
SelectDrawRenderSystem::Choice SelectDrawRenderSystem::Choose(const Engine::DeviceInfo& device) {
    if (device.maxVertexStorageBuffers < kMinVertexBuffers) return Choice::kSimple;
    if (!device.supportsComputeShaders) return Choice::kSimple;
    return device.maxComputeStorageBuffers > kComputeBuffersAbove ? Choice::kInstanced : Choice::kSimple;
}

void SelectDrawRenderSystem::OnCreate() {
    Engine::World& world = GetWorld();
    // Both drawing systems are declared `NeverCreated`, so the chosen one comes into being here
    // and the other stays out of the world. The cast gives the conditional a common type, as the
    // two classes are related only through `Engine::System`.
    Engine::System& chosen = Choose(Engine::Graphics::Info()) == Choice::kInstanced
                                 ? static_cast<Engine::System&>(world.GetOrCreateSystem<DrawGpuSkinMeshSystem>())
                                 : world.GetOrCreateSystem<SimpleDrawMeshSystem>();
    Engine::SystemGroup& presentation = world.PresentationGroup();
    presentation.AddSystem(chosen);
    // The system joined the group late; sorting lets its declared place after
    // `UpdatePresentationSystemGroup` take effect.
    presentation.SortSystems();
}

void SelectDrawRenderSystem::OnUpdate() {
    SetEnabled(false);
}

DrawGpuSkinMeshSystem::RenderData::RenderData(const RenderMesh& mesh)
    : material(Engine::Make<Engine::Material>(*mesh.material)), renderMesh(mesh) {
    material->SetName(mesh.material->Name());
}

void DrawGpuSkinMeshSystem::RenderData::Draw() {
    // The gathering has ended when its parallel loop returned, so the arrays are complete here.
    const Engine::ScopeExit release([this] {
        // The guard lets go of the frame memory even when the draw throws, so no array is carried
        // into the next frame.
        localToWorldArray = {};
        propertyArray = {};
    });
    PropertyBlock.Clear();
    PropertyBlock.SetVectorArray(kSkinPropertyName, std::vector<Vector4>(propertyArray.begin(), propertyArray.end()));
    Engine::Graphics::DrawInstanced(renderMesh.mesh, renderMesh.subMesh, material, localToWorldArray.AsSpan(),
                                    &PropertyBlock, SettingsOf(renderMesh));
}

void DrawGpuSkinMeshSystem::RenderData::Dispose() {
    Engine::DestroyImmediate(material);
    material = nullptr;
}

// Both queries must keep the same description: the arrays are sized by the count of the first and
// indexed by the loop of the second.
void DrawGpuSkinMeshSystem::OnCreate() {
    m_renderMeshGroup = RegisterQuery(Skinned());
    gatherQuery_ = GetWorld().CreateQuery(Skinned());
}

// Needs `data.count` to be set for this frame. A matrix and a skin value written under one index
// belong to the same entity, which is how the instanced draw pairs them.
void DrawGpuSkinMeshSystem::Gather(RenderData& data) {
    data.localToWorldArray = GetWorld().AllocateArray<Matrix4>(data.count);
    data.propertyArray = GetWorld().AllocateArray<Vector4>(data.count);
    gatherQuery_.SetFilter(data.renderMesh);
    // Each entity writes its own index of its own record's arrays.
    gatherQuery_.ParallelForEach(
        [matrices = data.localToWorldArray, values = data.propertyArray](int index, const LocalToWorld& transform,
                                                                         const GPUSkinMaterialProperty& property) {
            matrices[index] = transform.value;
            values[index] = property.value;
        });
}

void DrawGpuSkinMeshSystem::OnUpdate() {
    const Engine::ScopeExit resetFilters([this] {
        m_renderMeshGroup.ResetFilter();
        gatherQuery_.ResetFilter();
    });
    GetWorld().GetSharedValues(renderMeshes);
    for (const RenderMesh& renderMesh : renderMeshes) {
        if (!renderMesh.IsDrawable()) continue;
        std::unique_ptr<RenderData>& data = renderMeshToDataDict[renderMesh];
        if (!data) data = std::make_unique<RenderData>(renderMesh);
        m_renderMeshGroup.SetFilter(renderMesh);
        // Stored even when it is 0, so that a record kept from an earlier frame does not draw its
        // old count in the second pass.
        data->count = m_renderMeshGroup.Count();
        if (data->count < 1) continue;
        Gather(*data);
    }
    for (const RenderMesh& renderMesh : renderMeshes) {
        if (!renderMesh.IsDrawable()) continue;
        // `at` finds a record because the first pass made one for each drawable render mesh of
        // this same list; the `IsDrawable` test has to stay the same in both passes.
        RenderData& data = *renderMeshToDataDict.at(renderMesh);
        if (data.count == 0) continue;
        data.Draw();
    }
}

void DrawGpuSkinMeshSystem::OnDestroy() {
    // Destroying the records also destroys their material copies, through `~RenderData`.
    renderMeshToDataDict.clear();
}

void SimpleDrawMeshSystem::OnCreate() {
    units_ = RegisterQuery(Skinned());
}

void SimpleDrawMeshSystem::OnUpdate() {
    // A plain `ForEach`, since all entities share one property block. 300 units of one render mesh
    // cost 300 draws here, where the other system asks for one.
    units_.ForEach(
        [this](const RenderMesh& renderMesh, const LocalToWorld& transform, const GPUSkinMaterialProperty& property) {
            if (!renderMesh.IsDrawable()) return;
            if (!matPropBlock) matPropBlock = std::make_unique<Engine::PropertyBlock>();
            matPropBlock->Clear();
            matPropBlock->SetVector(kSkinPropertyName, property.value);
            Engine::Graphics::Draw(renderMesh.mesh, transform.value, renderMesh.material, SettingsOf(renderMesh),
                                   renderMesh.subMesh, matPropBlock.get());
        });
}

} // namespace pell::ruk::systems
