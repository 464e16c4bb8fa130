/*
 * Draws the meshes of enabled scene renderers and hands their look to entities on conversion. A
 * renderer enters a shared list when enabled and leaves it when disabled or destroyed; one handler
 * in the presentation phase walks that list. Each renderer has a shared and an own list of
 * materials, and `ownMade_` alone decides which of them is drawn with.
 */
#include "engine/render/renderer.h"

#include "engine/ecs/world.h"
#include "engine/render/render_mesh.h"

#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

#include <algorithm>

namespace Engine {
namespace {

// Registers the types during static initialisation; the comma expression merely gives the constant
// a value.
const bool registered = (RegisterTypes<MeshRenderer, SkinnedMeshRenderer>(), true);

std::vector<SceneRenderer*>& Drawn() {
    static std::vector<SceneRenderer*> renderers;
    return renderers;
}

} // namespace

// Of the two material lists only the shared one is described; the own materials and the property
// block are not among the fields.
void SceneRenderer::Describe(Description<SceneRenderer> renderer) {
    renderer.Base<SceneComponent>()
        .Field("mesh", &SceneRenderer::mesh)
        .Field("sharedMaterials", &SceneRenderer::shared_)
        .Field("sortingOrder", &SceneRenderer::sortingOrder)
        .Field("receiveShadows", &SceneRenderer::receiveShadows)
        .Field("shadowCastingMode", &SceneRenderer::shadowCastingMode);
}

void SceneRenderer::SetSharedMaterials(std::vector<Ref<Material>> materials) {
    // While `ownMade_` is set, `SharedMaterials` returns the own list, so the new assets would not
    // show without this.
    DropOwnMaterials();
    shared_ = std::move(materials);
}

const std::vector<Ref<Material>>& SceneRenderer::Materials() {
    // The flag is tested, not the list, so an empty own list also counts as made.
    if (ownMade_) return own_;
    own_.clear();
    for (const Ref<Material>& material : shared_) {
        if (!material) {
            // Empty slots are kept, because a material's index decides which sub-mesh it covers.
            own_.emplace_back();
            continue;
        }
        Ref<Material> copy = Make<Material>(*material);
        copy->SetName(material->Name() + " (Instance)");
        own_.push_back(std::move(copy));
    }
    ownMade_ = true;
    return own_;
}

// The materials are taken as they are, without copying; setting the flag stops `Materials` from
// replacing them with copies of the shared ones.
void SceneRenderer::SetMaterials(std::vector<Ref<Material>> materials) {
    own_ = std::move(materials);
    ownMade_ = true;
}

void SceneRenderer::DropOwnMaterials() {
    own_.clear();
    ownMade_ = false;
}

void SceneRenderer::Draw() const {
    // Without a sub-mesh the index computed below would be -1.
    if (!mesh || mesh->SubMeshCount() == 0) return;
    const DrawSettings settings{
        .layer = Owner()->Layer(), .shadows = shadowCastingMode, .receiveShadows = receiveShadows};
    const Matrix4 matrix = GetTransform()->LocalToWorld();
    const std::vector<Ref<Material>>& materials = SharedMaterials();
    for (std::size_t i = 0; i < materials.size(); ++i) {
        if (!materials[i]) continue;
        // With three materials on two sub-meshes, material 2 gets min(2, 1) = 1 and so draws over
        // the last sub-mesh again.
        const int subMesh = std::min(static_cast<int>(i), mesh->SubMeshCount() - 1);
        Graphics::Draw(mesh, matrix, materials[i], settings, subMesh, properties_.IsEmpty() ? nullptr : &properties_);
    }
}

void MeshRenderer::Convert(Entity entity, Conversion& conversion) {
    const std::vector<Ref<Material>>& materials = SharedMaterials();
    // The first filled slot counts, wherever it stands: with slots 0 and 1 empty, material 2 goes
    // onto sub-mesh 0. With no material at all the entity gets a null one, and `RenderMeshSystem`
    // passes it over.
    const auto first = std::ranges::find_if(materials, [](const Ref<Material>& material) { return bool(material); });
    conversion.GetWorld().AddComponent(entity, RenderMesh{mesh, first == materials.end() ? nullptr : *first, 0,
                                                          Owner()->Layer(), shadowCastingMode, receiveShadows});
}

void SceneRenderer::DrawAll() {
    // Walks a copy of the list, so that a renderer enabled or disabled meanwhile does not upset
    // the loop.
    for (const SceneRenderer* renderer : std::vector<SceneRenderer*>(Drawn())) renderer->Draw();
}

void SceneRenderer::OnEnable() {
    // Runs once, when the first renderer of the process is enabled; the handler then serves all of
    // them.
    static const bool hooked = (
        FrameLoop::On(FramePhase::Presentation) += [] { DrawAll(); }, true);
    (void)hooked;
    Drawn().push_back(this);
}

void SceneRenderer::OnDisable() {
    std::erase(Drawn(), this);
}

void SceneRenderer::OnDestroy() {
    // The list holds plain pointers, so none may outlive its renderer; erasing one that has
    // already left does nothing.
    std::erase(Drawn(), this);
    DropOwnMaterials();
    shared_.clear();
}

} // namespace Engine
