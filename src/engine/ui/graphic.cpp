/*
 * Holds what a drawn element needs and rebuilds its mesh only on demand. Changes to colour, size
 * or parent just set a flag; Rebuild then clears the mesh and has OnPopulateMesh fill it, in the
 * element's own space. Layout is separate and goes to LayoutRebuilder.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_rebuilder.h"

#include <cmath>

namespace Engine {

// The colour goes through its setter, so that writing it marks the mesh as changed. The other two
// are plain fields, as the mesh does not depend on them.
void Graphic::Describe(Description<Graphic> graphic) {
    graphic.Base<SceneComponent>()
        .Property("color", &Graphic::GetColor, &Graphic::SetColor)
        .Field("material", &Graphic::material_)
        .Field("raycastTarget", &Graphic::raycastTarget_);
}

const Ref<Material>& Graphic::DefaultMaterial() {
    static Ref<Material> material;
    // Tested at each call and not only at the first, so a reference that has become empty is
    // filled again.
    if (!material) {
        material = Make<Material>(Shader::Find("Engine/UI"));
        material->SetName("UI default");
    }
    return material;
}

const Ref<Texture>& Graphic::WhiteTexture() {
    static Ref<Texture> texture;
    if (!texture) {
        texture = Make<Texture2D>(1, 1);
        texture->SetName("UI white");
    }
    return texture;
}

void Graphic::SetColor(Color color) {
    if (color == color_) return;
    color_ = color;
    SetVerticesDirty();
}

Ref<RectTransform> Graphic::GetRectTransform() const {
    return RectOf(*Owner());
}

// Disabled canvases are passed over, so the element then belongs to the next enabled one above.
Ref<Canvas> Graphic::GetCanvas() const {
    for (Ref<SceneObject> at = Owner(); at; at = at->Parent()) {
        const Found<Canvas> canvas = at->GetComponent<Canvas>();
        if (canvas && canvas->Enabled()) return canvas;
    }
    return nullptr;
}

bool Graphic::Raycast(Vector2 /*screenPoint*/, const Camera* /*eventCamera*/) const {
    return true;
}

void Graphic::SetLayoutDirty() {
    if (const Ref<RectTransform> rect = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void Graphic::Rebuild() {
    if (!verticesDirty_) return;
    // Cleared before the build, so that a change made during OnPopulateMesh is kept for the next
    // rebuild.
    verticesDirty_ = false;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
}

void Graphic::OnPopulateMesh(VertexHelper& mesh) {
    const Ref<RectTransform> rect = GetRectTransform();
    if (!rect) return;
    const Rect area = rect->GetRect();
    UiMesh::AddQuad(mesh, area.Min(), area.Max(), color_, {0, 0}, {1, 1});
}

// Goes from the element's space to the screen, rounds there and comes back. Without a camera,
// world units are taken as pixels. Only x and y are rounded; the screen depth is kept, so the way
// back through the camera ends at the same depth.
Vector2 Graphic::PixelAdjustPoint(Vector2 point) const {
    const Ref<Canvas> canvas = GetCanvas();
    if (!canvas || canvas->RootCanvas()->GetRenderMode() == RenderMode::WorldSpace) return point;
    const Camera* camera = canvas->EventCamera();
    const Ref<Transform> transform = GetTransform();
    const Vector3 world = transform->TransformPoint({point, 0});
    Vector3 screen = camera ? camera->WorldToScreen(world) : world;
    const Vector2 rounded{std::round(screen.x), std::round(screen.y)};
    // A point on the grid stays as it is: the way through a camera's matrices and back is not exact.
    constexpr float kOnGrid = 1.0F / 256; // pixels
    // A screen x of 100.002 is within 1/256 of 100 and counts as on the grid; 100.4 does not and
    // moves to 100.
    if (std::abs(rounded.x - screen.x) < kOnGrid && std::abs(rounded.y - screen.y) < kOnGrid) return point;
    screen.x = rounded.x;
    screen.y = rounded.y;
    const Vector3 snapped = camera ? camera->ScreenToWorld(screen) : screen;
    return Vector2(transform->InverseTransformPoint(snapped));
}

void Graphic::OnEnable() {
    SetVerticesDirty();
    SetLayoutDirty();
}

void Graphic::OnDisable() {
    // GraphicRaycaster skips elements with a negative depth, so this one takes no hits until it
    // has been drawn again.
    depth_ = -1;
    SetLayoutDirty();
}

void UiMesh::AddQuad(VertexHelper& mesh, Vector2 min, Vector2 max, Color color, Vector2 uvMin, Vector2 uvMax) {
    // Indices count from the vertices already there, so quads can be added one after another: with
    // 4 present, the triangles are 4, 5, 6 and 6, 7, 4. Both run the same way round.
    const int first = mesh.CurrentVertCount();
    mesh.AddVert({min.x, min.y, 0}, color, {uvMin.x, uvMin.y});
    mesh.AddVert({min.x, max.y, 0}, color, {uvMin.x, uvMax.y});
    mesh.AddVert({max.x, max.y, 0}, color, {uvMax.x, uvMax.y});
    mesh.AddVert({max.x, min.y, 0}, color, {uvMax.x, uvMin.y});
    mesh.AddTriangle(first, first + 1, first + 2);
    mesh.AddTriangle(first + 2, first + 3, first);
}

} // namespace Engine
