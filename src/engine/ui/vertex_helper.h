#pragma once

#include "engine/base/math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {

/// One vertex of an interface mesh: position in the element's own space, normal, tangent, colour, and four pairs of
/// texture coordinates (the first for the element's texture; the others are free for effects).
struct UiVertex {
    Vector3 position{};
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color color{};
    Vector2 uv0{};
    Vector2 uv1{};
    Vector2 uv2{};
    Vector2 uv3{};

    bool operator==(const UiVertex&) const = default;
};

/// The vertices and triangles of one element while its mesh is built; the components that change the mesh work on
/// it. Main thread only.
class VertexHelper {
public:
    void Clear();

    int CurrentVertCount() const { return static_cast<int>(vertices_.size()); }

    void AddVert(const UiVertex& vertex) { vertices_.push_back(vertex); }
    void AddVert(Vector3 position, Color color, Vector2 uv0);

    /// Throws `IndexError` for an index that names no vertex.
    void AddTriangle(int a, int b, int c);

    /// Four corners in order around the quad, as two triangles.
    void AddUiVertexQuad(const std::array<UiVertex, 4>& quad);

    /// Throws `IndexError`.
    UiVertex GetVertex(int index) const;

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }

    /// The triangles as a list of three vertices each.
    std::vector<UiVertex> GetUiVertexStream() const;

private:
    void CheckIndex(int index) const;

    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

} // namespace Engine
