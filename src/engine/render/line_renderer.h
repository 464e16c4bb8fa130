#pragma once

#include "engine/base/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/properties.h"
#include "engine/scene/scene_component.h"

#include <vector>

namespace Engine {

class Camera;

/// Draws a line through its points as a strip of quads `widthMultiplier` wide that turns its face to the first base
/// camera that sees the object's layer, in one draw call a frame in `FramePhase::Presentation`, while it is enabled
/// and its object active. Points are in the world, or in the object's space without `useWorldSpace`. Main thread only.
class LineRenderer : public SceneComponent {
public:
    static void Describe(Description<LineRenderer> line);

    std::vector<Vector3> positions;
    float widthMultiplier = 1;
    Color color{1, 1, 1, 1};
    bool useWorldSpace = true;
    Ref<Material> material; ///< The engine's unlit material when null.

    int PositionCount() const { return static_cast<int>(positions.size()); }
    /// New points are at the origin.
    void SetPositionCount(int count);
    /// Throws `IndexError`.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 position);

    /// Copies out the values that this line lays over its material; empty when none were set.
    void GetPropertyBlock(PropertyBlock& block) const { block = properties_; }
    void SetPropertyBlock(const PropertyBlock& block) { properties_ = block; }

    /// Builds the strip as seen by `camera`: two vertices a point, in world space, on either side of the line. Empty
    /// with fewer than two points.
    void BuildMesh(const Camera& camera, Mesh& mesh) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void DrawAll();
    void Draw();

    Ref<Mesh> mesh_;
    PropertyBlock properties_;
};

} // namespace Engine
