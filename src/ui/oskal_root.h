#pragma once

#include "engine/render/camera.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"

/// The one root of the interface: the camera that draws it, the root canvas and its scaler, whose reference
/// resolution is the design resolution. The root that woke last is `Instance`; nothing clears it. Main thread only.
class OskalRoot : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<OskalRoot> root);

    static inline Engine::Ref<OskalRoot> Instance;

    Engine::Ref<Engine::Camera> m_Camera;
    Engine::Ref<Engine::Canvas> m_Canvas;
    Engine::Ref<Engine::CanvasScaler> m_CanvasScaler;
    float safeWidth = 70;

    /// These need a root that woke: without one they throw `NullReferenceError`.
    static Engine::Ref<Engine::Camera> UICamera() { return Instance->m_Camera; }
    static Engine::Ref<Engine::Canvas> Canvas() { return Instance->m_Canvas; }
    static Engine::Ref<Engine::CanvasScaler> CanvasScaler() { return Instance->m_CanvasScaler; }
    static float DesignAspectRatio();
    static float ScreenAspectRatio();
    static float ScaleFactor() { return ScreenAspectRatio() / DesignAspectRatio(); }

    /// 70 without a live root; the setter needs one.
    static float SafeWidth() { return Instance ? Instance->safeWidth : 70; }
    static void SetSafeWidth(float width) { Instance->safeWidth = width; }

protected:
    void OnWake() override;
};

/// Sizes of rectangles as the root canvas sees them. Stateless; main thread only.
namespace OskalHelper {

/// The rectangle of the root canvas above the rectangle's parent, or null.
Engine::Ref<Engine::RectTransform> GetRootRectTransform(const Engine::Ref<Engine::RectTransform>& rect);

/// The size delta, with the root rectangle's size added on each stretched axis; (0, 0) when an axis is stretched and
/// there is no root rectangle.
Engine::Vector2 GetRealSize(const Engine::Ref<Engine::RectTransform>& rect);

/// The size delta times the scale factor of the root canvas above the rectangle.
Engine::Vector2 GetScreenSpaceSize(const Engine::Ref<Engine::RectTransform>& rect);

} // namespace OskalHelper
