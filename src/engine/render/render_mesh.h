#pragma once

#include "engine/ecs/component.h"
#include "engine/ecs/default_systems.h"
#include "engine/ecs/query.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <functional>
#include <vector>

namespace Engine {

/// What an entity looks like: one sub-mesh of a mesh with a material, on a layer. Shared, so that the entities that
/// look alike sit together and are drawn together. Two values are equal when every part is.
struct RenderMesh {
    static constexpr ComponentKind kKind = ComponentKind::Shared;

    Ref<Mesh> mesh;
    Ref<Material> material;
    int subMesh = 0;
    int layer = 0;
    Shadows castShadows = Shadows::On;
    bool receiveShadows = true;

    bool operator==(const RenderMesh&) const = default;

    /// Whether it can be drawn at all: it has a mesh and a material, neither destroyed.
    bool IsDrawable() const { return mesh && material; }
};

/// Holds the engine's own presentation work on entities, which drawing that builds on it runs after.
class UpdatePresentationSystemGroup final : public SystemGroup {
public:
    static void Declare(SystemDeclaration& system) { system.InGroup<PresentationSystemGroup>(); }
};

/// The stock entity renderer: each frame it draws every entity with a `RenderMesh` and a `LocalToWorld`, one
/// instanced draw for each render mesh, on the main thread. Entities that carry a component type named by
/// `ExcludeComponent` are left to drawing of their own.
class RenderMeshSystem final : public System {
public:
    static void Declare(SystemDeclaration& system) { system.InGroup<UpdatePresentationSystemGroup>(); }

    /// Leaves every entity with a component of type `T` out of the stock drawing. Call it before the world that
    /// should know it is made: a renderer made earlier keeps the list it was made with. Main thread.
    template <Component T>
    static void ExcludeComponent() {
        ExcludeComponentType(ComponentId<T>());
    }
    static void ExcludeComponentType(int type);
    static std::vector<int> ExcludedComponentTypes();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Query query_;
    std::vector<RenderMesh> renderMeshes_;
    std::vector<Matrix4> matrices_;
};

/// Makes the systems of this floor known to every world made from now on. Main thread; calling it again changes
/// nothing.
void RegisterRenderSystems();

} // namespace Engine

template <>
struct std::hash<Engine::RenderMesh> {
    std::size_t operator()(const Engine::RenderMesh& value) const noexcept {
        std::size_t hash = std::hash<int>()(value.mesh.InstanceId());
        for (const int part : {value.material.InstanceId(), value.subMesh, value.layer,
                               static_cast<int>(value.castShadows), static_cast<int>(value.receiveShadows)}) {
            hash = hash * 31 + std::hash<int>()(part);
        }
        return hash;
    }
};
