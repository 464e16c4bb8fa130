#pragma once

#include "engine/ecs/conversion.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/scene_component.h"

namespace Engine {

/// Draws one sub-mesh of a mesh with a material where its object is, once a frame in `FramePhase::Presentation`,
/// while it is enabled and its object active, on the object's layer. An object that becomes an entity takes the same
/// look along as a `RenderMesh`, which the stock entity renderer draws. Nothing is drawn without a mesh or a
/// material. Main thread only.
class MeshRenderer : public SceneComponent, public EntityAuthoring {
public:
    static void Describe(Description<MeshRenderer> renderer);

    Ref<Mesh> mesh;
    Ref<Material> material;
    int subMesh = 0;
    Shadows castShadows = Shadows::On;
    bool receiveShadows = true;

    void Convert(Entity entity, Conversion& conversion) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void DrawAll();
    void Draw() const;
};

} // namespace Engine
