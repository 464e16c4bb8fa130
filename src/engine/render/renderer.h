#pragma once

#include "engine/ecs/conversion.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/scene_component.h"

#include <vector>

namespace Engine {

/// The renderer of a scene object: draws a mesh on its object's layer with its object's matrix, once a frame in
/// `FramePhase::Presentation` while it is enabled and its object active: material i on sub-mesh i, and materials beyond
/// the sub-meshes over the last one again. Its shared materials are the material assets it refers to; `Materials` makes
/// its own copies of them on first use, which it draws with from then on. Main thread only.
class SceneRenderer : public SceneComponent {
public:
    static void Describe(Description<SceneRenderer> renderer);

    Ref<Mesh> mesh;
    int sortingOrder = 0;
    bool receiveShadows = true;
    Shadows shadowCastingMode = Shadows::On;

    /// What it draws with: its own materials once it has them, else the shared ones.
    const std::vector<Ref<Material>>& SharedMaterials() const { return ownMade_ ? own_ : shared_; }
    /// Refers to these assets and lets go of its own copies.
    void SetSharedMaterials(std::vector<Ref<Material>> materials);

    /// Its own materials, copied from the shared ones on first use, each named after its asset with " (Instance)".
    const std::vector<Ref<Material>>& Materials();
    /// Takes these as its own materials.
    void SetMaterials(std::vector<Ref<Material>> materials);

    /// Values laid over its materials' in each of its draws, so that objects that share a material can differ.
    const PropertyBlock& GetPropertyBlock() const { return properties_; }
    void SetPropertyBlock(const PropertyBlock& block) { properties_ = block; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void DrawAll();
    void Draw() const;
    void DropOwnMaterials();

    std::vector<Ref<Material>> shared_;
    std::vector<Ref<Material>> own_;
    bool ownMade_ = false;
    PropertyBlock properties_;
};

/// The renderer of a plain mesh. An object that becomes an entity takes its look along as a `RenderMesh` of its first
/// material on the first sub-mesh, which the stock entity renderer draws.
class MeshRenderer final : public SceneRenderer, public EntityAuthoring {
public:
    static void Describe(Description<MeshRenderer> renderer) { renderer.Base<SceneRenderer>(); }

    void Convert(Entity entity, Conversion& conversion) override;
};

/// The renderer of a skinned mesh. It draws the mesh as its vertices stand: units whose bones move are drawn by the
/// battle's own skinning.
class SkinnedMeshRenderer final : public SceneRenderer {
public:
    static void Describe(Description<SkinnedMeshRenderer> renderer) { renderer.Base<SceneRenderer>(); }
};

} // namespace Engine
