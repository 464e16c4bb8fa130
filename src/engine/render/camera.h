#pragma once

#include "engine/base/math.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/scene/scene_component.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Engine {

enum class CameraClear {
    ColorAndDepth, ///< Colour and depth.
    Depth,         ///< Depth only.
    Nothing,
};

/// A base camera draws on its own, in the order of `order`; an overlay camera draws only in the stack of a base
/// camera, over that camera's picture and into its target.
enum class CameraRole { Base, Overlay };

/// A line in the world from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin{};
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A view of the world, drawn each frame while the component is enabled and its object active. It looks along its
/// transform's forward axis (+z) and draws what is on the layers of its layer mask. Main thread only.
///
/// Points are given in three spaces: world; viewport, from (0, 0) at the lower left of the camera's rectangle to
/// (1, 1) at the upper right; and screen, in pixels of the target from its lower left corner. In the last two, z is
/// the distance in world units in front of the camera.
class Camera : public SceneComponent {
public:
    static void Describe(Description<Camera> camera);

    /// The base cameras in the order of drawing: by rising `order`, and by their order of enabling where it is equal.
    static std::vector<Camera*> BasesInDrawingOrder();

    /// What is told of a camera as it draws.
    using DrawCallback = Delegate<void(Ref<Camera>)>;

    /// Raised for each base camera just before it draws itself and its overlays, and just after.
    static Event<Ref<Camera>>& BeforeDraw();
    static Event<Ref<Camera>>& AfterDraw();

    bool orthographic = false;
    float fieldOfView = 60; ///< Vertical, in degrees.
    float halfHeight = 5;   ///< Half of the visible height, in world units.
    float nearPlane = 0.3F;
    float farPlane = 1000;
    float order = 0;    ///< Base cameras draw from the lowest to the highest.
    int layerMask = -1; ///< One bit for each layer; -1 for all of them.
    CameraClear clear = CameraClear::ColorAndDepth;
    Color background{0.19F, 0.3F, 0.47F, 0};
    Rect viewport{0, 0, 1, 1}; ///< The part of the target it draws on, from 0 to 1.
    CameraRole role = CameraRole::Base;
    Ref<RenderTexture> target; ///< Null for the screen.

    bool SeesLayer(int layer) const;

    /// The overlay cameras drawn after this one, in order.
    const std::vector<Ref<Camera>>& Overlays() const { return overlays_; }

    /// Appends a camera that is not there yet. Throws `ArgumentError` for this camera itself.
    void AddOverlay(const Ref<Camera>& overlay);
    void RemoveOverlay(const Ref<Camera>& overlay);

    /// The target's size in pixels: the texture's, or the screen's.
    Vector2Int TargetSize() const;

    /// `viewport` in the target's pixels.
    RectInt PixelViewport() const;
    float Aspect() const;

    /// World to the eye space of OpenGL, which looks along -z.
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;

    Vector3 WorldToViewport(Vector3 point) const;
    Vector3 ViewportToWorld(Vector3 point) const;
    Vector3 WorldToScreen(Vector3 point) const;
    Vector3 ScreenToWorld(Vector3 point) const;
    Vector3 ScreenToViewport(Vector3 point) const;
    Vector3 ViewportToScreen(Vector3 point) const;

    /// The line from the near plane through a screen point.
    Ray RayThroughScreen(Vector2 point) const;
    Ray RayThroughViewport(Vector2 point) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;

    /// The rectangle to use while the renderer draws this camera into another target than its own.
    std::optional<RectInt> renderingRect_;

    std::vector<Ref<Camera>> overlays_;
};

} // namespace Engine
