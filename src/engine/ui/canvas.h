#pragma once

#include "engine/base/math.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertex_helper.h"

#include <vector>

namespace Engine {

/// Where a canvas draws: over everything on the screen, in front of a camera at `planeDistance`, or as a rectangle in
/// the world that any camera seeing its layer draws.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

/// The area on which interface elements are drawn. A root canvas (one with no canvas above it) sizes its rectangle to
/// the screen, or the camera's view, in canvas units of `ScaleFactor` pixels; a canvas below another draws with it,
/// in the order of the hierarchy, unless it overrides the sorting, when it draws on its own at its sorting order.
/// Every frame in `FramePhase::Layout` the layout is worked out, changed meshes are built, and the canvases queue their
/// batches for drawing: overlay canvases by rising sorting order, over all cameras. Main thread only.
class Mesh;

class Canvas : public SceneComponent {
public:
    static void Describe(Description<Canvas> canvas);

    /// The enabled canvases, in the order of enabling.
    static const std::vector<Canvas*>& EnabledCanvases();

    /// Works out every pending layout and builds every changed mesh now, as the frame would.
    static void ForceUpdateCanvases();

    /// What is called before the canvases are laid out and drawn.
    using PreRenderCallback = Delegate<void()>;

    /// Raised in each frame that has an enabled canvas, before the canvases are laid out and their meshes made.
    static Event<>& WillRenderCanvases();

    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }

    /// The camera of a camera canvas, and the camera of events on a world canvas.
    Ref<Camera> WorldCamera() const { return worldCamera_; }
    void SetWorldCamera(Ref<Camera> camera) { worldCamera_ = std::move(camera); }

    float PlaneDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance) { planeDistance_ = distance; }

    /// Pixels per canvas unit; the canvas scaler sets it on a root canvas. Below a root canvas it is the root's.
    float ScaleFactor() const;
    void SetScaleFactor(float factor) { scaleFactor_ = factor; }

    float ReferencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float pixels) { referencePixelsPerUnit_ = pixels; }

    /// Higher draws later, over lower; for a root canvas, or one that overrides the sorting.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on) { overrideSorting_ = on; }

    bool IsRootCanvas() const;
    Ref<Canvas> RootCanvas() const;

    /// The canvas whose drawing this one is part of: itself when it is a root or overrides the sorting.
    Canvas& SortingCanvas();

    /// The sorting order that this canvas draws at.
    int EffectiveSortingOrder() { return SortingCanvas().sortingOrder_; }

    /// The camera that sees the canvas for events: none for an overlay.
    const Camera* EventCamera() const;

    Ref<RectTransform> GetRectTransform() const;

    /// Batches queued in the last frame by this canvas's drawing.
    int BatchCount() const { return batchCount_; }

    /// The mesh of one of those batches; it changes only when what the batch draws changes. Throws `IndexError`.
    const Ref<Mesh>& BatchMesh(int batch) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasBatcher;

    /// Places and sizes a root canvas's rectangle for its mode.
    void FitRoot();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    int batchCount_ = 0;
    std::vector<Ref<Mesh>> meshes_;               ///< One for each batch, kept from frame to frame.
    std::vector<std::vector<UiVertex>> uploaded_; ///< What each mesh holds, so that an unchanged one is not sent again.
};

} // namespace Engine
