#pragma once

#include "engine/base/math.h"
#include "engine/render/render_resource.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

/// One range of a mesh's indices, drawn with one material.
struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
    std::int32_t baseVertex = 0;
};

/// Triangles over vertices with optional normals, colours and three sets of texture coordinates. Main thread only.
/// Vertices come first: indices must name vertices that exist, and a vertex list may not shrink under them. Every
/// other attribute is empty or has one entry per vertex.
class Mesh : public RenderResource {
public:
    Mesh() = default;
    explicit Mesh(std::string name) { SetName(std::move(name)); }

    /// Two triangles from (-0.5, -0.5) to (0.5, 0.5) in the plane z = 0, facing -z, with texture coordinates from 0
    /// to 1 and white vertices.
    static Ref<Mesh> Quad();

    int VertexCount() const { return static_cast<int>(positions_.size()); }
    const std::vector<Vector3>& Vertices() const { return positions_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Color>& Colors() const { return colors_; }

    /// Channel 0 holds two components, channels 1 and 2 four (for skinning data and the like).
    const std::vector<Vector4>& Uvs(int channel) const;

    /// Throws `ArgumentError` when existing indices name vertices beyond the new count.
    void SetVertices(std::vector<Vector3> positions);
    void SetNormals(std::vector<Vector3> normals);
    void SetColors(std::vector<Color> colors);
    void SetUvs(int channel, std::vector<Vector2> uvs);
    void SetUvs(int channel, std::vector<Vector4> uvs);

    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }

    /// Throws `IndexError`.
    SubMesh GetSubMesh(int index) const;

    /// Adds empty sub-meshes or drops the last ones; from 1 to `kMostSubMeshes`, else `ArgumentError`.
    void SetSubMeshCount(int count);
    static constexpr int kMostSubMeshes = 1 << 16;

    /// Three indices a triangle. Throws `ArgumentError` for an index that names no vertex or a count that is no
    /// multiple of 3, and `IndexError` for a sub-mesh that does not exist.
    void SetTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);

    /// All sub-meshes' indices, one after the other, as `GetSubMesh` counts them.
    const std::vector<std::uint32_t>& Indices() const { return indices_; }

    /// Takes everything out, leaving one empty sub-mesh.
    void Clear();

private:
    void CheckLength(std::size_t length, const char* attribute) const;

    std::vector<Vector3> positions_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector4> uvs_[3];
    std::vector<std::uint32_t> indices_;
    std::vector<SubMesh> subMeshes_{SubMesh{}};
    std::uint32_t highestIndex_ = 0; ///< One above the highest index, 0 for none.
};

} // namespace Engine
