/*
 * Turns the graphics under each drawing canvas into batched meshes and queues them. A frame first
 * fits the root canvases, then runs pending layouts, then rebuilds the graphics, so that meshes
 * are made from settled rectangles. After that, each canvas that is a root or overrides the
 * sorting is drawn, lowest order first. Drawing brings triangles into the root's space, merges
 * neighbours that share a material and texture, clips them to their masks, and uploads a mesh only
 * when its vertices differ from those last sent.
 */
#include "engine/ui/canvas_batcher.h"

#include "engine/render/graphics.h"
#include "engine/render/mesh.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_mask.h"

#include <algorithm>
#include <optional>

namespace Engine {
namespace {

/// One draw: triangles of elements that share a material and a texture, in the root canvas's space.
struct Batch {
    Ref<Material> material;
    Ref<Texture> texture;
    std::vector<UiVertex> vertices; ///< Three for each triangle.
};

// Blends from a at t = 0 to b at t = 1, so a corner made by clipping keeps the colours and texture
// coordinates of the edge it lies on.
UiVertex Mix(const UiVertex& a, const UiVertex& b, float t) {
    UiVertex mixed = a;
    mixed.position = Lerp(a.position, b.position, t);
    mixed.normal = Lerp(a.normal, b.normal, t);
    mixed.tangent = Lerp(a.tangent, b.tangent, t);
    mixed.color = Lerp(a.color, b.color, t);
    mixed.uv0 = Lerp(a.uv0, b.uv0, t);
    mixed.uv1 = Lerp(a.uv1, b.uv1, t);
    mixed.uv2 = Lerp(a.uv2, b.uv2, t);
    mixed.uv3 = Lerp(a.uv3, b.uv3, t);
    return mixed;
}

/// Cuts a polygon by the half-plane where `inside` is not negative; `inside` is linear in the position.
template <class Inside>
std::vector<UiVertex> CutPolygon(const std::vector<UiVertex>& polygon, Inside inside) {
    std::vector<UiVertex> cut;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const UiVertex& from = polygon[i];
        // The index wraps round, so the last corner's edge closes the polygon.
        const UiVertex& to = polygon[(i + 1) % polygon.size()];
        const float a = inside(from.position);
        const float b = inside(to.position);
        if (a >= 0) cut.push_back(from);
        // The edge crosses the border where the linear function is zero: a = 3 and b = -1 give t =
        // 3 / 4. Exactly one end is negative here, so the divisor cannot be zero.
        if ((a >= 0) != (b >= 0)) cut.push_back(Mix(from, to, a / (a - b)));
    }
    return cut;
}

/// Appends the part of a triangle within `clip` as a fan of triangles.
void AppendClipped(std::vector<UiVertex>& out, const UiVertex* triangle, const Rect& clip) {
    const Vector2 min = clip.Min();
    const Vector2 max = clip.Max();
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        const Vector3& p = triangle[k].position;
        inside = inside && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    // A triangle wholly within the rectangle, borders included, is copied without being cut.
    if (inside) {
        out.insert(out.end(), triangle, triangle + 3);
        return;
    }
    std::vector<UiVertex> polygon(triangle, triangle + 3);
    polygon = CutPolygon(polygon, [&](Vector3 p) { return p.x - min.x; });
    polygon = CutPolygon(polygon, [&](Vector3 p) { return max.x - p.x; });
    polygon = CutPolygon(polygon, [&](Vector3 p) { return p.y - min.y; });
    polygon = CutPolygon(polygon, [&](Vector3 p) { return max.y - p.y; });
    // Half-plane cuts keep the polygon convex, so a fan from corner 0 covers it. Each cut adds at
    // most one corner, so a triangle grows to at most 7 corners, or 5 triangles. Fewer than three
    // corners append nothing; writing the test as i + 1 avoids an unsigned underflow on an empty
    // polygon.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        out.push_back(polygon[0]);
        out.push_back(polygon[i]);
        out.push_back(polygon[i + 1]);
    }
}

// Visits an object before its children and siblings in order, so later graphics draw over earlier
// ones. An inactive object ends the walk for its whole subtree.
void CollectGraphics(const SceneObject& object, const SceneObject& top, std::vector<Graphic*>& graphics) {
    if (!object.ActiveInHierarchy()) return;
    // A canvas that overrides the sorting draws its own subtree, so the walk from above leaves it
    // out. The starting object is exempt, or such a canvas would collect nothing for itself.
    if (&object != &top) {
        const Found<Canvas> canvas = object.GetComponent<Canvas>();
        if (canvas && canvas->IsActiveAndEnabled() && canvas->OverrideSorting()) return;
    }
    for (const Ref<SceneComponent>& component : object.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.Get());
        if (graphic && graphic->IsActiveAndEnabled()) graphics.push_back(graphic);
    }
    for (const Ref<SceneObject>& child : object.Children()) CollectGraphics(*child, top, graphics);
}

/// The canvases that draw on their own, in drawing order.
std::vector<Canvas*> DrawingCanvases() {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : Canvas::EnabledCanvases()) {
        if (canvas->IsActiveAndEnabled() && (canvas->IsRootCanvas() || canvas->OverrideSorting())) {
            canvases.push_back(canvas);
        }
    }
    // The sort is stable, so canvases of equal order stay in the order of enabling.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return canvases;
}

void Upload(Mesh& mesh, const std::vector<UiVertex>& vertices) {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<Vector2> uv0;
    std::vector<Vector4> uv1;
    std::vector<std::uint32_t> indices;
    for (const UiVertex& vertex : vertices) {
        // Triangles share no vertices, so the indices simply count up: 0, 1, 2 for the first
        // triangle, 3, 4, 5 for the next.
        indices.push_back(static_cast<std::uint32_t>(positions.size()));
        positions.push_back(vertex.position);
        normals.push_back(vertex.normal);
        colors.push_back(vertex.color);
        uv0.push_back(vertex.uv0);
        // Two coordinate pairs travel in one channel: uv1 in x and y, uv2 in z and w.
        uv1.emplace_back(vertex.uv1, vertex.uv2);
    }
    mesh.Clear();
    mesh.SetVertices(std::move(positions));
    mesh.SetNormals(std::move(normals));
    mesh.SetColors(std::move(colors));
    mesh.SetUvs(0, std::move(uv0));
    mesh.SetUvs(1, std::move(uv1));
    mesh.SetTriangles(std::move(indices));
}

} // namespace

std::vector<Graphic*> CanvasBatcher::GraphicsOf(Canvas& canvas) {
    std::vector<Graphic*> graphics;
    CollectGraphics(*canvas.Owner(), *canvas.Owner(), graphics);
    return graphics;
}

void CanvasBatcher::UpdateLayoutAndMeshes() {
    // A copy, since the list itself changes whenever a canvas is enabled or disabled, which would
    // upset this loop if it happened during the calls below.
    const std::vector<Canvas*> canvases = Canvas::EnabledCanvases();
    for (Canvas* canvas : canvases) {
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        // The scaler goes before the fit, because FitRoot divides the screen or view size by the
        // scale factor.
        if (const Found<CanvasScaler> scaler = canvas->GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) {
            scaler->Apply();
        }
        canvas->FitRoot();
    }
    LayoutRebuilder::RebuildPending();
    for (Canvas* canvas : DrawingCanvases()) {
        for (Graphic* graphic : GraphicsOf(*canvas)) graphic->Rebuild();
    }
}

void CanvasBatcher::RunFrame() {
    UpdateLayoutAndMeshes();
    for (Canvas* canvas : DrawingCanvases()) Draw(*canvas);
}

void CanvasBatcher::Draw(Canvas& canvas) {
    const Ref<Canvas> root = canvas.RootCanvas();
    const Ref<RectTransform> space = root->GetRectTransform();
    if (!space) return;
    // Vertices are kept in the root's space, even for a nested canvas, because the clip rectangle
    // is asked for in that space. The matrix given to the draw calls takes them back to the world.
    const Matrix4 toSpace = glm::inverse(space->LocalToWorld());

    std::vector<Batch> batches;
    int depth = 0;
    for (Graphic* graphic : GraphicsOf(canvas)) {
        // Numbered before the skip below, so a transparent or empty graphic also gets its depth in
        // hierarchy order.
        graphic->depth_ = depth++;
        const SceneObject& object = *graphic->Owner();
        const float alpha = CanvasGroup::AlphaAt(object);
        const std::vector<UiVertex> triangles = graphic->Mesh().GetUiVertexStream();
        if (alpha <= 0 || triangles.empty()) continue;

        const Ref<Material> material = graphic->GetMaterial();
        const Ref<Texture> texture = graphic->MainTexture();
        // Only the last batch is compared. Textures A, B, A make three batches, because adding the
        // last graphic to the first batch would draw it under B.
        if (batches.empty() || batches.back().material != material || batches.back().texture != texture) {
            batches.push_back({material, texture, {}});
        }
        const Matrix4 toCanvas = toSpace * graphic->GetTransform()->LocalToWorld();
        const Color tint = graphic->Tint();
        const std::optional<Rect> clip = RectMask2D::ClipRectFor(object, *space);
        std::vector<UiVertex>& out = batches.back().vertices;
        // Leftover vertices that do not make up a whole triangle are ignored.
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            UiVertex triangle[3] = {triangles[i], triangles[i + 1], triangles[i + 2]};
            for (UiVertex& vertex : triangle) {
                vertex.position = TransformPoint(toCanvas, vertex.position);
                vertex.color = vertex.color * tint;
                vertex.color.a *= alpha;
            }
            if (clip) {
                AppendClipped(out, triangle, *clip);
            } else {
                out.insert(out.end(), triangle, triangle + 3);
            }
        }
    }
    // Clipping can leave a batch without triangles. It is dropped before the count is taken, so
    // the count and the mesh slots match what is drawn.
    std::erase_if(batches, [](const Batch& batch) { return batch.vertices.empty(); });

    canvas.batchCount_ = static_cast<int>(batches.size());
    while (canvas.meshes_.size() < batches.size()) canvas.meshes_.push_back(Make<Mesh>("Canvas batch"));
    // Kept as long as the mesh list, so that slot i describes mesh i. A new slot is empty and no
    // remaining batch is, so a new mesh is sure to be uploaded on first use.
    canvas.uploaded_.resize(canvas.meshes_.size());
    const Matrix4 matrix = space->LocalToWorld();
    const Camera* camera = root->GetRenderMode() == RenderMode::ScreenSpaceCamera ? root->WorldCamera().Get() : nullptr;
    // A camera canvas without a camera draws as an overlay, which matches how FitRoot has sized
    // it.
    const bool overlay = root->GetRenderMode() == RenderMode::ScreenSpaceOverlay ||
                         (root->GetRenderMode() == RenderMode::ScreenSpaceCamera && !camera);
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const Ref<Mesh>& mesh = canvas.meshes_[i];
        // The comparison is by slot, so a batch added or removed early in the order can make the
        // ones after it upload again.
        if (canvas.uploaded_[i] != batches[i].vertices) {
            Upload(*mesh, batches[i].vertices);
            // Moved only after the upload has read the vertices; nothing below uses them.
            canvas.uploaded_[i] = std::move(batches[i].vertices);
        }
        PropertyBlock properties;
        properties.SetTexture("_MainTex", batches[i].texture);
        if (overlay) {
            Graphics::DrawOnScreen(mesh, matrix, batches[i].material, 0, &properties);
        } else {
            // The layer is that of the drawing canvas, not of its root. The camera is null for a
            // world canvas, which is not tied to one.
            Graphics::Draw(mesh, matrix, batches[i].material, {canvas.Owner()->Layer(), camera}, 0, &properties);
        }
    }
}

} // namespace Engine
