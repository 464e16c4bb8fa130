/*
 * Binds the renderers that draw meshes, together with Texture2D and the shadow setting they use.
 * Nearly everything sits on the base class, so MeshRenderer and SkinnedMeshRenderer add just their
 * names and inherit the rest.
 */
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/script/binding.h"
#include "engine/script/enums.h"
#include "luabind/modules.h"

// `Engine`: the textures of pictures, and the renderers of meshes with their materials and shadow settings.

namespace Tarn::LuaBind {

using namespace Engine;
using Engine::Script::Module;

void BindEngineRenderers(const Module& engine) {
    // The textures of pictures, which materials and raw images take.
    engine.Class<Texture2D, Texture>("Texture2D");
    Engine::Script::BindEnum<Shadows>(engine, "ShadowCastingMode");
    engine.Class<SceneRenderer, SceneComponent>("Renderer")
        .Field("mesh", &SceneRenderer::mesh)
        .Field("sortingOrder", &SceneRenderer::sortingOrder)
        .Field("receiveShadows", &SceneRenderer::receiveShadows)
        .Field("shadowCastingMode", &SceneRenderer::shadowCastingMode)
        .Property(
            "sharedMaterial",
            [](const SceneRenderer& renderer) {
                // A renderer without materials yields an empty reference, as front() on an empty
                // list is undefined; with [a, b] the result is a. Assigning replaces the whole
                // list, so a renderer with three materials is left with one.
                const auto& materials = renderer.SharedMaterials();
                return materials.empty() ? Ref<Material>() : materials.front();
            },
            [](SceneRenderer& renderer, const Ref<Material>& material) { renderer.SetSharedMaterials({material}); })
        .Property("sharedMaterials", &SceneRenderer::SharedMaterials, &SceneRenderer::SetSharedMaterials)
        .Property(
            "material",
            [](SceneRenderer& renderer) {
                // Same first-or-empty rule as sharedMaterial, but over the renderer's other list.
                // The renderer is taken as non-const here, so do not assume that reading this
                // property leaves it unchanged.
                const auto& materials = renderer.Materials();
                return materials.empty() ? Ref<Material>() : materials.front();
            },
            [](SceneRenderer& renderer, const Ref<Material>& material) { renderer.SetMaterials({material}); })
        .Property("materials", &SceneRenderer::Materials, &SceneRenderer::SetMaterials);
    engine.Class<MeshRenderer, SceneRenderer>("MeshRenderer");
    engine.Class<SkinnedMeshRenderer, SceneRenderer>("SkinnedMeshRenderer");
}

} // namespace Tarn::LuaBind
