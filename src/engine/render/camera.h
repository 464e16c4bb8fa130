#pragma once

#include "engine/base/math.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/scene/scene_component.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Engine {

enum class CameraClearFlags {
    SolidColor, ///< Colour and depth.
    Depth,      ///< Depth only.
    Nothing,
};

/// A base camera draws on its own, in the order of `depth`; an overlay camera draws only in the stack of a base
/// camera, over that camera's picture and into its target.
enum class CameraRenderType { Base, Overlay };

/// A line in the world from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin{};
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A view of the world, drawn each frame while the component is enabled and its object active. It looks along its
/// transform's forward axis (+z) and draws what is on the layers of its culling mask. Main thread only.
///
/// Points are given in three spaces: world; viewport, from (0, 0) at the lower left of the camera's rectangle to
/// (1, 1) at the upper right; and screen, in pixels of the target from its lower left corner. In the last two, z is
/// the distance in world units in front of the camera.
class Camera : public SceneComponent {
public:
    static void Describe(Description<Camera> camera);

    /// The enabled cameras, in the order in which they were enabled.
    static const std::vector<Camera*>& AllCameras();

    /// The base cameras in the order of drawing: by rising depth, and by their order of enabling at equal depth.
    static std::vector<Camera*> BaseCamerasInOrder();

    bool orthographic = false;
    float fieldOfView = 60;     ///< Vertical, in degrees.
    float orthographicSize = 5; ///< Half of the visible height, in world units.
    float nearClipPlane = 0.3F;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1; ///< One bit for each layer; -1 for all of them.
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19F, 0.3F, 0.47F, 0};
    Rect rect{0, 0, 1, 1}; ///< Of the target, from 0 to 1.
    CameraRenderType renderType = CameraRenderType::Base;
    Ref<RenderTexture> targetTexture; ///< Null for the screen.

    bool SeesLayer(int layer) const;

    /// The overlay cameras drawn after this one, in order.
    const std::vector<Ref<Camera>>& CameraStack() const { return stack_; }

    /// Appends a camera that is not there yet. Throws `ArgumentError` for this camera itself.
    void AddToStack(const Ref<Camera>& overlay);
    void RemoveFromStack(const Ref<Camera>& overlay);

    /// The target's size in pixels: the texture's, or the screen's.
    Vector2Int TargetSize() const;

    /// `rect` in the target's pixels.
    RectInt PixelRect() const;
    float Aspect() const;

    /// World to the eye space of OpenGL, which looks along -z.
    Matrix4 WorldToCameraMatrix() const;
    Matrix4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    /// The line from the near plane through a screen point, z ignored.
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewport) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;

    /// The rectangle to use while the renderer draws this camera into another target than its own.
    std::optional<RectInt> renderingRect_;

    std::vector<Ref<Camera>> stack_;
    int enableOrder_ = 0;
};

} // namespace Engine
