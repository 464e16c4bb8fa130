/*
 * Turns the baked boxes and texture of a `GPUSkinningAnimation` into what the renderer needs, on
 * first request, and keeps the results. `SkinnedMesh` joins all boxes into one mesh whose vertices
 * carry their bone number. `SkinMaterial` makes one material per shader and team, and all of them
 * share a single matrix texture. Vertex layout, property names and pixel packing have to agree
 * with the skinning shaders.
 */
#include "battle/components/soldier_authoring.h"
#include "battle/render/skinning.h"

#include <array>
#include <cstring>

// The runtime half of a baked figure: its boxes become one mesh, its texture the matrices of the skinning shader.

namespace {

using Engine::Color;
using Engine::Vector3;
using Engine::Vector4;

constexpr Color kPlayerColor{0.2F, 0.45F, 1.0F, 1};
constexpr Color kMonsterColor{0.95F, 0.22F, 0.15F, 1};

/// Appends one box: four corners a face, so that each face has its own normal.
void AppendBox(const GPUSkinningBox& box, std::vector<Vector3>& positions, std::vector<Vector3>& normals,
               std::vector<Color>& colors, std::vector<Vector4>& bones, std::vector<std::uint32_t>& indices) {
    const Vector3 half = box.size * 0.5F;
    // Alpha is a switch, not opacity: the fragment shader mixes from the team colour at 0 to the
    // box's own colour at 1.
    const Color color{box.color.x, box.color.y, box.color.z, box.team ? 0.0F : 1.0F};
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0F, 1.0F}) {
            Vector3 normal{};
            normal[axis] = side;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const auto first = static_cast<std::uint32_t>(positions.size());
            for (const auto& [a, b] : std::array<std::pair<float, float>, 4>{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}) {
                // The corner starts as the normal, which fixes the face's own axis; `a` and `b`
                // fill the other two. For a box of size (2, 4, 6) at the origin, axis 0, side 1,
                // `a` -1 and `b` 1 give corner (1, -1, 1) and position (1, -2, 3).
                Vector3 corner = normal;
                corner[u] = a;
                corner[v] = b;
                positions.push_back(box.center + corner * half);
                normals.push_back(normal);
                colors.push_back(color);
                bones.emplace_back(static_cast<float>(box.bone), 0, 0, 0);
            }
            // Two triangles per face, counted from the face's first vertex: the second face of a
            // mesh starts at 4 and adds 4, 5, 6, 4, 6, 7. A box comes to 24 vertices and 36
            // indices.
            for (const std::uint32_t corner : {0U, 1U, 2U, 0U, 2U, 3U}) indices.push_back(first + corner);
        }
    }
}

} // namespace

const Engine::Ref<Engine::Mesh>& GPUSkinningAnimation::SkinnedMesh() {
    // Built once; boxes changed after the first call do not reach the mesh.
    if (mesh_) return mesh_;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<Vector4> bones;
    std::vector<std::uint32_t> indices;
    for (const GPUSkinningBox& box : boxes) AppendBox(box, positions, normals, colors, bones, indices);
    mesh_ = Engine::Make<Engine::Mesh>(Name() + " figure");
    mesh_->SetVertices(std::move(positions));
    mesh_->SetNormals(std::move(normals));
    mesh_->SetColors(std::move(colors));
    mesh_->SetUvs(1, std::move(bones));
    mesh_->SetTriangles(std::move(indices));
    return mesh_;
}

// An empty `shader` means `kSkinningShader`. The result refers to an entry of `materials_`, which
// a later call may change, so keep a copy of the `Ref` and not the reference.
const Engine::Ref<Engine::Material>& GPUSkinningAnimation::SkinMaterial(bool monster, std::string_view shader) {
    const std::string shaderName(shader.empty() ? pell::ruk::systems::kSkinningShader : shader);
    const std::string key = shaderName + (monster ? "/monster" : "/player");
    for (const auto& [name, material] : materials_) {
        if (name == key && material) return material;
    }
    if (!matrices_) {
        const std::size_t size =
            static_cast<std::size_t>(texture->Width()) * static_cast<std::size_t>(texture->Height()) * 4;
        // The copy below needs exactly 4 bytes a pixel: a 128 by 64 texture must hold 32768. Width
        // 0 is refused separately, because an empty picture would match its size of 0.
        if (texture->Width() < 1 || texture->Pixels().size() != size) {
            throw Engine::FormatError("The baked texture of {} holds no whole picture", Name());
        }
        // The picture's rows from the top are the texture's rows from the bottom: the shader counts pixels from its
        // row 0, and the baker from the picture's first row.
        Engine::Image image(texture->Width(), texture->Height());
        std::memcpy(image.pixels.data(), texture->Pixels().data(), image.pixels.size());
        matrices_ = Engine::Make<Engine::Texture2D>(std::move(image));
        matrices_->SetName(Name() + " matrices");
        // The pixels are packed numbers, so blending neighbours would yield meaningless matrices.
        matrices_->SetFilter(Engine::FilterMode::Point);
        matrices_->SetWrap(Engine::WrapMode::Clamp);
    }
    const Engine::Ref<Engine::Shader> found = Engine::Shader::Find(shaderName);
    // Thrown before `materials_` changes; the matrix texture is kept for the next call.
    if (!found) throw Engine::MissingKeyError("No shader is registered as {}", shaderName);
    auto material = Engine::Make<Engine::Material>(found);
    material->SetName(Name() + (monster ? " red" : " blue"));
    material->SetTexture("_GPUSkinning_TextureMatrix", matrices_);
    material->SetFloat("_GPUSkinning_BoneCount", static_cast<float>(boneCount));
    material->SetColor("_TeamColor", monster ? kMonsterColor : kPlayerColor);
    // Removes an entry of this key whose material was empty, so that a key stays unique.
    std::erase_if(materials_, [&](const auto& entry) { return entry.first == key; });
    materials_.emplace_back(key, std::move(material));
    return materials_.back().second;
}
