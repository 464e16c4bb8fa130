#pragma once

#include "engine/ecs/conversion.h"
#include "engine/scene/scene_component.h"

// The props that the player places on the player base, as they are authored. The placement sets their army just
// before it converts them, on the main thread.

/// The base of the placed props: the army id of the area the prop stands in.
class CombPropAuthoring : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<CombPropAuthoring> authoring);

    int soldierArrayId = 0;
};

/// A fence: a quad that monsters attack and avoid. Only the x and z of its corners count.
class FenceAuthoring : public CombPropAuthoring, public Engine::EntityAuthoring {
public:
    static void Describe(Engine::Description<FenceAuthoring> authoring);

    void Convert(Engine::Entity entity, Engine::Conversion& conversion) override;

    /// The corners of the quad, in order.
    Engine::Vector3 v1{};
    Engine::Vector3 v2{};
    Engine::Vector3 v3{};
    Engine::Vector3 v4{};
};
