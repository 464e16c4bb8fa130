/*
 * Holds vertex attributes as parallel arrays and the indices of all sub-meshes in one shared
 * array, in which each sub-mesh has a contiguous range, in order. The setters check their input
 * before they change anything and call `Changed` afterwards. Positions go in first, because
 * attribute lengths and indices are checked against them. `highestIndex_` sums up the indices, so
 * a new vertex list can be checked without a scan.
 */
#include "engine/render/mesh.h"

#include "engine/base/type.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr int kUvChannels = 3;

void CheckChannel(int channel) {
    if (channel < 0 || channel >= kUvChannels) ThrowIndexError(channel, kUvChannels);
}

} // namespace

Ref<Mesh> Mesh::Quad() {
    const Ref<Mesh> mesh = Make<Mesh>("Quad");
    mesh->SetVertices({{-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0}});
    mesh->SetUvs(0, std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetNormals(std::vector<Vector3>(4, -kForward));
    mesh->SetColors(std::vector<Color>(4));
    // Both triangles share the diagonal from vertex 0 to vertex 2 and wind the same way.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

const std::vector<Vector4>& Mesh::Uvs(int channel) const {
    CheckChannel(channel);
    return uvs_[channel];
}

void Mesh::SetVertices(std::vector<Vector3> positions) {
    // As `highestIndex_` is one above the highest index, a mesh that uses index 3 takes 4 vertices
    // and refuses 3. Without indices it is 0, and even an empty list passes.
    if (highestIndex_ > positions.size()) {
        throw ArgumentError("Mesh \"{}\" has indices up to {}, more than the {} vertices given", Name(),
                            highestIndex_ - 1, positions.size());
    }
    positions_ = std::move(positions);
    Changed();
}

void Mesh::CheckLength(std::size_t length, const char* attribute) const {
    // An empty list passes at any vertex count, which is how an attribute is taken out again.
    if (length != 0 && length != positions_.size()) {
        throw ArgumentError("Mesh \"{}\" has {} vertices but {} {}", Name(), positions_.size(), length, attribute);
    }
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    CheckLength(normals.size(), "normals");
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
    CheckLength(colors.size(), "colours");
    colors_ = std::move(colors);
    Changed();
}

void Mesh::SetUvs(int channel, std::vector<Vector2> uvs) {
    std::vector<Vector4> wide;
    wide.reserve(uvs.size());
    for (const Vector2 uv : uvs) wide.emplace_back(uv, 0, 0);
    SetUvs(channel, std::move(wide));
}

void Mesh::SetUvs(int channel, std::vector<Vector4> uvs) {
    CheckChannel(channel);
    CheckLength(uvs.size(), "texture coordinates");
    uvs_[channel] = std::move(uvs);
    Changed();
}

SubMesh Mesh::GetSubMesh(int index) const {
    return At(subMeshes_, index);
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 1) throw ArgumentError("A mesh has at least one sub-mesh, not {}", count);
    if (count > kMostSubMeshes) throw ArgumentError("A mesh has at most {} sub-meshes, not {}", kMostSubMeshes, count);
    while (SubMeshCount() > count) {
        // Emptying the sub-mesh first takes its indices out of the shared array and recomputes
        // `highestIndex_`; popping it alone would leave indices that no range covers.
        SetTriangles({}, SubMeshCount() - 1);
        subMeshes_.pop_back();
    }
    subMeshes_.resize(static_cast<std::size_t>(count), SubMesh{static_cast<std::uint32_t>(indices_.size()), 0, 0});
    Changed();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> indices, int subMesh) {
    SubMesh& target = At(subMeshes_, subMesh);
    if (indices.size() % 3 != 0) throw ArgumentError("{} indices make no whole triangles", indices.size());
    const auto highest = std::max_element(indices.begin(), indices.end());
    if (highest != indices.end() && *highest >= positions_.size()) {
        throw ArgumentError("Mesh \"{}\" has {} vertices; index {} names none", Name(), positions_.size(), *highest);
    }

    // Splice the new range in place of the old one and move the later ranges along.
    const auto start = indices_.begin() + target.indexStart;
    indices_.erase(start, start + target.indexCount);
    // Counted from `begin()` again, since `erase` has invalidated `start`.
    indices_.insert(indices_.begin() + target.indexStart, indices.begin(), indices.end());
    // Signed, because the new range may be shorter: with ranges of 6 and 3 indices, giving the
    // first one 3 makes this -3, and the second range's start moves from 6 to 3.
    const auto growth = static_cast<std::int64_t>(indices.size()) - target.indexCount;
    target.indexCount = static_cast<std::uint32_t>(indices.size());
    for (std::size_t i = static_cast<std::size_t>(subMesh) + 1; i < subMeshes_.size(); ++i) {
        subMeshes_[i].indexStart = static_cast<std::uint32_t>(subMeshes_[i].indexStart + growth);
    }

    // The whole array is scanned, since the range just replaced may have held the highest index.
    const auto all = std::max_element(indices_.begin(), indices_.end());
    highestIndex_ = all == indices_.end() ? 0 : *all + 1;
    Changed();
}

void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    colors_.clear();
    for (std::vector<Vector4>& uvs : uvs_) uvs.clear();
    indices_.clear();
    // One empty sub-mesh stays, so `SetTriangles` with its default sub-mesh works right after.
    subMeshes_ = {SubMesh{}};
    highestIndex_ = 0;
    Changed();
}

} // namespace Engine
