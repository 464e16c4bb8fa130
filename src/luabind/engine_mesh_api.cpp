/*
 * Publishes Mesh to scripts as a class that they can create, fill and clear. Positions, normals
 * and colours go straight through the mesh's own getters and setters, while texture coordinates
 * and triangle indices pass through lambdas that convert or copy them.
 */
#include "engine/render/mesh.h"
#include "engine/scene/scene_object.h"
#include "engine/script/binding.h"
#include "luabind/modules.h"

// `Engine`: meshes that scripts build, and the component that draws one where its object is.

namespace Tarn::LuaBind {

using namespace Engine;
using Engine::Script::Module;

void BindEngineMeshes(const Module& engine) {
    engine.Class<Mesh, Object>("Mesh")
        .Function(
            "New", [] { return Make<Mesh>(); }, [](std::string name) { return Make<Mesh>(std::move(name)); })
        .Property("vertexCount", &Mesh::VertexCount)
        .Property("subMeshCount", &Mesh::SubMeshCount, &Mesh::SetSubMeshCount)
        .Property("vertices", &Mesh::Vertices, &Mesh::SetVertices)
        .Property("normals", &Mesh::Normals, &Mesh::SetNormals)
        .Property("colors", &Mesh::Colors, &Mesh::SetColors)
        .Property(
            "uv",
            [](const Mesh& mesh) {
                // The mesh keeps four components per coordinate and scripts see two, so (0.5, 1,
                // 7, 8) arrives as (0.5, 1). The list is a new copy, so a script that edits it has
                // to assign it back to change the mesh.
                std::vector<Vector2> uvs;
                for (const Vector4& uv : mesh.Uvs(0)) uvs.emplace_back(uv.x, uv.y);
                return uvs;
            },
            [](Mesh& mesh, std::vector<Vector2> uvs) { mesh.SetUvs(0, std::move(uvs)); })
        .Property(
            "triangles", [](const Mesh& mesh) { return std::vector<std::uint32_t>(mesh.Indices()); },
            [](Mesh& mesh, std::vector<std::uint32_t> indices) { mesh.SetTriangles(std::move(indices)); })
        .Method("SetTriangles", [](Mesh& mesh, std::vector<std::uint32_t> indices,
                                   int subMesh) { mesh.SetTriangles(std::move(indices), subMesh); })
        .Method("Clear", &Mesh::Clear);
}

} // namespace Tarn::LuaBind
