/*
 * Keeps the list of enabled canvases and connects them to the frame. The first canvas enabled
 * installs one layout handler, which raises the pre-render event and then runs the batcher. Roots,
 * sorting canvases and scale factors are found by walking up the scene hierarchy at each call, so
 * a change of parent needs no notice here. The batcher calls FitRoot on root canvases before
 * layout, since it sets the rectangle that the layout below starts from.
 */
#include "engine/ui/canvas.h"

#include "engine/render/graphics.h"
#include "engine/render/mesh.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_batcher.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

std::vector<Canvas*>& EnabledList() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

void HookFrames() {
    static bool hooked = false;
    // The exchange returns the old value, so only the first call gets past; a second subscription
    // would run the batcher twice in a frame.
    if (std::exchange(hooked, true)) return;
    FrameLoop::On(FramePhase::Layout) += [] {
        if (!EnabledList().empty()) Canvas::WillRenderCanvases()();
        CanvasBatcher::RunFrame();
    };
}

} // namespace

void Canvas::Describe(Description<Canvas> canvas) {
    canvas.Base<SceneComponent>()
        .Field("renderMode", &Canvas::renderMode_)
        .Field("worldCamera", &Canvas::worldCamera_)
        .Field("planeDistance", &Canvas::planeDistance_)
        .Field("sortingOrder", &Canvas::sortingOrder_)
        .Field("overrideSorting", &Canvas::overrideSorting_)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit_);
}

const std::vector<Canvas*>& Canvas::EnabledCanvases() {
    return EnabledList();
}

Event<>& Canvas::WillRenderCanvases() {
    static Event<> event;
    return event;
}

void Canvas::ForceUpdateCanvases() {
    CanvasBatcher::UpdateLayoutAndMeshes();
}

void Canvas::OnEnable() {
    HookFrames();
    EnabledList().push_back(this);
    Graphics::Hook();
}

void Canvas::OnDisable() {
    std::erase(EnabledList(), this);
}

float Canvas::ScaleFactor() const {
    const Ref<Canvas> root = RootCanvas();
    // The recursion is one level deep, because the root found from below is also its own root.
    return root.Get() == this ? scaleFactor_ : root->ScaleFactor();
}

bool Canvas::IsRootCanvas() const {
    return RootCanvas().Get() == this;
}

// Keeps the last enabled canvas met on the way up, so the topmost wins: with A over B over C, C
// gets A. With none above, the canvas is its own root, so the result is never null.
Ref<Canvas> Canvas::RootCanvas() const {
    Ref<Canvas> root = const_cast<Canvas*>(this);
    for (Ref<SceneObject> at = Owner()->Parent(); at; at = at->Parent()) {
        const Found<Canvas> canvas = at->GetComponent<Canvas>();
        if (canvas && canvas->Enabled()) root = canvas;
    }
    return root;
}

// Unlike RootCanvas, stops at the nearest match: with a root A, an overriding B and a plain C
// below it, C sorts with B.
Canvas& Canvas::SortingCanvas() {
    if (overrideSorting_) return *this;
    for (Ref<SceneObject> at = Owner()->Parent(); at; at = at->Parent()) {
        const Found<Canvas> canvas = at->GetComponent<Canvas>();
        if (canvas && canvas->Enabled() && (canvas->overrideSorting_ || canvas->IsRootCanvas())) return *canvas;
    }
    return *this;
}

const Camera* Canvas::EventCamera() const {
    const Ref<Canvas> root = RootCanvas();
    if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->worldCamera_.Get();
}

const Ref<Mesh>& Canvas::BatchMesh(int batch) const {
    // Checked against the batch count and not the size of the mesh list, which keeps spare meshes
    // from frames with more batches.
    if (batch < 0 || batch >= batchCount_)
        throw IndexError("The canvas drew {} batches, not {}", batchCount_, batch + 1);
    return meshes_[static_cast<std::size_t>(batch)];
}

Ref<RectTransform> Canvas::GetRectTransform() const {
    return RectOf(*Owner());
}

void Canvas::FitRoot() {
    const Ref<RectTransform> rect = GetRectTransform();
    if (!rect || renderMode_ == RenderMode::WorldSpace) return;
    const Camera* camera = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.Get() : nullptr;
    // A factor of zero or less counts as 1, since the sizes below are divided by it.
    const float factor = scaleFactor_ > 0 ? scaleFactor_ : 1;
    // A camera canvas without a camera is fitted to the screen like an overlay. With a 1920 by
    // 1080 screen and factor 2, the rectangle is 960 by 540 units, centred at (960, 540) and
    // scaled by 2 to cover the screen.
    if (!camera) {
        const Vector2 screen(Graphics::ScreenSize());
        rect->SetAnchorMin({0.5F, 0.5F});
        rect->SetAnchorMax({0.5F, 0.5F});
        rect->SetPivot({0.5F, 0.5F});
        rect->SetSizeDelta(screen / factor);
        rect->SetRotation(kNoRotation);
        rect->SetPosition({screen / 2.0F, 0});
        rect->SetLocalScale(Vector3(factor, factor, 1));
        return;
    }
    // In front of the camera at the plane distance, scaled so that the canvas covers the camera's view.
    const RectInt pixels = camera->PixelViewport();
    const Vector2 size = Vector2(pixels.width, pixels.height) / factor;
    const float viewHeight = camera->orthographic
                                 ? 2 * camera->halfHeight
                                 : 2 * planeDistance_ * std::tan(camera->fieldOfView * kDegreesToRadians / 2);
    // World units per canvas unit. An orthographic half height of 5 gives a view height of 10;
    // over 1000 pixels at factor 2 the canvas is 500 units high, so the scale is 0.02. A viewport
    // without height falls back to 1 to avoid dividing by zero.
    const float unit = size.y > 0 ? viewHeight / size.y : 1;
    const Ref<Transform> eye = camera->GetTransform();
    rect->SetAnchorMin({0.5F, 0.5F});
    rect->SetAnchorMax({0.5F, 0.5F});
    rect->SetPivot({0.5F, 0.5F});
    rect->SetSizeDelta(size);
    rect->SetRotation(eye->Rotation());
    rect->SetPosition(eye->Position() + eye->Forward() * planeDistance_);
    rect->SetLocalScale(Vector3(unit, unit, unit));
}

} // namespace Engine
