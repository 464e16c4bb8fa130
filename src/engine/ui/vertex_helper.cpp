#include "engine/ui/vertex_helper.h"

#include "engine/base/errors.h"

namespace Engine {

void VertexHelper::Clear() {
    vertices_.clear();
    indices_.clear();
}

void VertexHelper::AddVert(Vector3 position, Color color, Vector2 uv0) {
    UiVertex vertex;
    vertex.position = position;
    vertex.color = color;
    vertex.uv0 = uv0;
    vertices_.push_back(vertex);
}

void VertexHelper::CheckIndex(int index) const {
    if (index < 0 || index >= CurrentVertCount()) {
        throw IndexError("Vertex {} does not exist; there are {}", index, CurrentVertCount());
    }
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    for (const int index : {a, b, c}) CheckIndex(index);
    indices_.insert(indices_.end(),
                    {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c)});
}

void VertexHelper::AddUiVertexQuad(const std::array<UiVertex, 4>& quad) {
    const int first = CurrentVertCount();
    for (const UiVertex& vertex : quad) vertices_.push_back(vertex);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

UiVertex VertexHelper::GetVertex(int index) const {
    CheckIndex(index);
    return vertices_[static_cast<std::size_t>(index)];
}

std::vector<UiVertex> VertexHelper::GetUiVertexStream() const {
    std::vector<UiVertex> stream;
    stream.reserve(indices_.size());
    for (const std::uint32_t index : indices_) stream.push_back(vertices_[index]);
    return stream;
}

} // namespace Engine
