/*
 * Draws the entities tagged `RenderTest` from storage buffers, and holds a small system that puts
 * units into their death state. At each update `RenderSystem` first releases what it kept for
 * render meshes that have left the world. Then, for each drawable render mesh with tagged
 * entities, it collects their matrices and inverses, lets `ResourcesFor` make or enlarge the
 * buffers, uploads the data and issues one indirect draw. The collecting vectors and `argsArray`
 * are scratch space, refilled for each render mesh.
 */
#include "battle/render/render_test_system.h"

#include "battle/components/animation_components.h"
#include "battle/components/army_components.h"
#include "engine/base/scope_exit.h"
#include "engine/base/type.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene_object.h"

#include <algorithm>

void RenderTestAuthoring::Convert(Engine::Entity entity, Engine::Conversion& conversion) {
    Engine::World& world = conversion.GetWorld();
    world.AddComponent<RenderTest>(entity);
    world.AddComponent(entity, pell::ruk::components::GPUSkinMaterialProperty{});
}

namespace pell::ruk::systems {
namespace {

using Engine::GraphicsBuffer;
using Engine::Matrix4;
using Engine::RenderMesh;

// The stride of one buffer element. The shader reads the buffers as std430 arrays of `mat4`, 64
// bytes each, so `Matrix4` has to stay 16 packed floats.
constexpr int kMatrixBytes = sizeof(Matrix4);

/// Room for `count` matrices and some to spare, so that a growing crowd does not make a buffer every frame.
int Capacity(int count) {
    // The smallest power of two that holds `count`: 5 gives 8, 8 stays 8, and 9 gives 16, after
    // which the buffers last until the 17th entity.
    int capacity = 1;
    while (capacity < count) capacity *= 2;
    return capacity;
}

} // namespace

void RenderSystem::OnCreate() {
    m_renderMeshGroup = RegisterQuery(Engine::QueryDescription().All<RenderMesh, Engine::LocalToWorld, RenderTest>());
}

// The material copy and the argument buffer are made once per render mesh, the matrix buffers
// again whenever `count` outgrows them; they do not shrink. Both matrix buffers get the same
// capacity, so testing one is enough.
RenderSystem::Resources& RenderSystem::ResourcesFor(const RenderMesh& renderMesh, int count) {
    Resources& kept = kept_[renderMesh];
    if (!kept.material) {
        kept.material = Engine::Make<Engine::Material>(*renderMesh.material);
        kept.material->SetName(renderMesh.material->Name());
        kept.arguments = Engine::Make<GraphicsBuffer>(GraphicsBuffer::Kind::IndirectArguments, 5, 4);
    }
    if (!kept.localToWorld || kept.localToWorld->Count() < count) {
        Engine::DestroyImmediate(kept.localToWorld);
        Engine::DestroyImmediate(kept.worldToLocal);
        const int capacity = Capacity(count);
        kept.localToWorld = Engine::Make<GraphicsBuffer>(GraphicsBuffer::Kind::Storage, capacity, kMatrixBytes);
        kept.worldToLocal = Engine::Make<GraphicsBuffer>(GraphicsBuffer::Kind::Storage, capacity, kMatrixBytes);
        // The material must be pointed at the new buffers, because the ones it was bound to have
        // just been destroyed.
        kept.material->SetBuffer("LocalToWorldBuffer", kept.localToWorld);
        kept.material->SetBuffer("WorldToLocalBuffer", kept.worldToLocal);
    }
    return kept;
}

// `renderMesh` may be the map's own key, as in `OnDestroy`, so it must not be used after the
// erase.
void RenderSystem::Release(const RenderMesh& renderMesh) {
    const auto found = kept_.find(renderMesh);
    if (found == kept_.end()) return;
    for (const Engine::Ref<Engine::Object>& object :
         {Engine::Ref<Engine::Object>(found->second.material), Engine::Ref<Engine::Object>(found->second.localToWorld),
          Engine::Ref<Engine::Object>(found->second.worldToLocal),
          Engine::Ref<Engine::Object>(found->second.arguments)}) {
        Engine::DestroyImmediate(object);
    }
    kept_.erase(found);
}

void RenderSystem::OnUpdate() {
    const Engine::ScopeExit resetFilter([this] { m_renderMeshGroup.ResetFilter(); });
    GetWorld().GetSharedValues(renderMeshes);
    // Collected first and released afterwards: erasing from `kept_` inside the loop over it would
    // invalidate the iterator in use.
    std::vector<RenderMesh> gone;
    for (const auto& [renderMesh, kept] : kept_) {
        if (std::find(renderMeshes.begin(), renderMeshes.end(), renderMesh) == renderMeshes.end()) {
            gone.push_back(renderMesh);
        }
    }
    for (const RenderMesh& renderMesh : gone) Release(renderMesh);

    for (const RenderMesh& renderMesh : renderMeshes) {
        if (!renderMesh.IsDrawable()) continue;
        m_renderMeshGroup.SetFilter(renderMesh);
        const int count = m_renderMeshGroup.Count();
        if (count < 1) continue;

        const Engine::SubMesh part = renderMesh.mesh->GetSubMesh(renderMesh.subMesh);
        // The five words of an indexed indirect draw: index count, instance count, first index,
        // base vertex, base instance. For 36 indices starting at 72, with 10 entities and base
        // vertex 0, they are {36, 10, 72, 0, 0}.
        argsArray = {part.indexCount, static_cast<std::uint32_t>(count), part.indexStart,
                     static_cast<std::uint32_t>(part.baseVertex), 0};
        localToWorld_.clear();
        worldToLocal_.clear();
        // One entity after another, since the lambda appends to shared vectors. Equal positions in
        // both belong to one entity, and the shader looks both up by `gl_InstanceID`.
        m_renderMeshGroup.ForEach([this](const Engine::LocalToWorld& transform) {
            localToWorld_.push_back(transform.value);
            worldToLocal_.push_back(glm::inverse(transform.value));
        });

        // Must come before the uploads, as it ensures room for `count` matrices. Elements beyond
        // `count` may be left from an earlier frame; the instance count keeps them from being
        // drawn.
        Resources& kept = ResourcesFor(renderMesh, count);
        kept.arguments->SetData(std::span<const std::uint32_t>(argsArray));
        kept.localToWorld->SetData(localToWorld_);
        kept.worldToLocal->SetData(worldToLocal_);
        Engine::Graphics::DrawIndirect(renderMesh.mesh, renderMesh.subMesh, kept.material, kept.arguments, 0,
                                       &PropertyBlock,
                                       {.layer = renderMesh.layer,
                                        .camera = nullptr,
                                        .shadows = renderMesh.castShadows,
                                        .receiveShadows = renderMesh.receiveShadows});
    }
}

void RenderSystem::OnDestroy() {
    while (!kept_.empty()) Release(kept_.begin()->first);
}

void SoldierActionTestSystem::OnCreate() {
    units_ = RegisterQuery(Engine::QueryDescription().All<components::GameUnitState>());
}

void SoldierActionTestSystem::OnUpdate() {
    // Each call writes only its own entity's state, which lets the loop run in parallel.
    units_.ParallelForEach(
        [](components::GameUnitState& state) { state.value = components::GameUnitStateType::kDeath; });
}

} // namespace pell::ruk::systems
