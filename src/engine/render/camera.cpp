/*
 * Keeps the enabled cameras in one list for drawing, and converts points between world, viewport
 * and screen. The conversions rest on the pixel rectangle and the view and projection matrices,
 * which are computed anew at each call, so a changed field or transform takes effect at once.
 * Screen and world meet by way of the viewport, and the way back into the world follows a ray
 * found with the inverted matrices.
 */
#include "engine/render/camera.h"

#include "engine/render/graphics.h"
#include "engine/scene/scene_object.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <algorithm>

namespace Engine {
namespace {

// Templates written in JSON name the camera.
const bool cameraKnown = (RegisterTypes<Camera>(), true);

// In the order of enabling. The pointers do not own their cameras: `OnEnable` appends and
// `OnDisable` erases, so a camera must be disabled before it is destroyed.
std::vector<Camera*> enabledCameras;

// The inverse matrix gives a homogeneous point; dividing by its w undoes the perspective.
Vector3 Unproject(const Matrix4& inverseViewProjection, Vector3 ndc) {
    const Vector4 world = inverseViewProjection * Vector4(ndc, 1);
    return Vector3(world) / world.w;
}

} // namespace

void Camera::Describe(Description<Camera> camera) {
    camera.Base<SceneComponent>()
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("halfHeight", &Camera::halfHeight)
        .Field("nearPlane", &Camera::nearPlane)
        .Field("farPlane", &Camera::farPlane)
        .Field("order", &Camera::order)
        .Field("layerMask", &Camera::layerMask)
        .Field("clear", &Camera::clear)
        .Field("background", &Camera::background)
        .Field("viewport", &Camera::viewport)
        .Field("role", &Camera::role)
        .Field("target", &Camera::target)
        .Field("overlays", &Camera::overlays_);
}

Event<Ref<Camera>>& Camera::BeforeDraw() {
    static Event<Ref<Camera>> event;
    return event;
}

Event<Ref<Camera>>& Camera::AfterDraw() {
    static Event<Ref<Camera>> event;
    return event;
}

std::vector<Camera*> Camera::BasesInDrawingOrder() {
    std::vector<Camera*> bases;
    std::copy_if(enabledCameras.begin(), enabledCameras.end(), std::back_inserter(bases),
                 [](const Camera* camera) { return camera->role == CameraRole::Base; });
    // The sort must be stable to keep the order of enabling among equals: cameras A, B and C with
    // orders 1, 0 and 1 draw as B, A, C.
    std::stable_sort(bases.begin(), bases.end(), [](const Camera* a, const Camera* b) { return a->order < b->order; });
    return bases;
}

void Camera::OnEnable() {
    Graphics::Hook();
    enabledCameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(enabledCameras, this);
}

bool Camera::SeesLayer(int layer) const {
    // The range is tested first because shifting a 32-bit value by 32 or more is undefined. A mask
    // of 5 sees layers 0 and 2.
    return layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(layerMask) >> layer & 1U) != 0;
}

void Camera::AddOverlay(const Ref<Camera>& overlay) {
    if (!overlay) throw NullReferenceError("No camera to add to the stack of \"{}\"", Name());
    if (overlay == this) throw ArgumentError("Camera \"{}\" cannot be in its own stack", Name());
    // A camera already in the stack keeps its place, and adding it again does nothing.
    if (std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end()) overlays_.push_back(overlay);
}

void Camera::RemoveOverlay(const Ref<Camera>& overlay) {
    std::erase(overlays_, overlay);
}

Vector2Int Camera::TargetSize() const {
    if (target) return {target->Width(), target->Height()};
    return Graphics::ScreenSize();
}

RectInt Camera::PixelViewport() const {
    // Taking the renderer's rectangle here also carries it into the aspect, the projection and the
    // screen conversions.
    if (renderingRect_) return *renderingRect_;
    const Vector2 size = TargetSize();
    // The corners are clamped, not the size, so a viewport reaching from -0.5 to 0.5 covers 0 to
    // 0.5 of the target.
    const Vector2 min = glm::clamp(viewport.Min(), Vector2(0), Vector2(1)) * size;
    const Vector2 max = glm::clamp(viewport.Max(), Vector2(0), Vector2(1)) * size;
    const int x = RoundToInt(min.x);
    const int y = RoundToInt(min.y);
    // The size is taken between rounded corners, so adjoining viewports neither overlap nor leave
    // a gap: a width of 101 split at 0.3 gives 0 to 30 and 30 to 101. The minimum of 1 keeps
    // `Aspect` from dividing by zero.
    return {x, y, std::max(RoundToInt(max.x) - x, 1), std::max(RoundToInt(max.y) - y, 1)};
}

float Camera::Aspect() const {
    const RectInt pixels = PixelViewport();
    return static_cast<float>(pixels.width) / static_cast<float>(pixels.height);
}

Matrix4 Camera::ViewMatrix() const {
    const Ref<Transform> transform = GetTransform();
    // The transform's scale is left out, so a scaled object does not distort the view.
    const Matrix4 cameraToWorld = ComposeMatrix(transform->Position(), transform->Rotation(), Vector3(1));
    // Our world is left-handed and the camera looks along +z; OpenGL's eye looks along -z.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Matrix4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        // A half height of 5 at an aspect of 2 shows 10 units to either side.
        const float halfWidth = halfHeight * Aspect();
        return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    }
    return glm::perspective(fieldOfView * kDegreesToRadians, Aspect(), nearPlane, farPlane);
}

Vector3 Camera::WorldToViewport(Vector3 point) const {
    const Vector4 eye = ViewMatrix() * Vector4(point, 1);
    const Vector4 clip = ProjectionMatrix() * eye;
    const Vector2 ndc = Vector2(clip) / clip.w;
    // Moves -1 to 1 onto 0 to 1, so the centre becomes 0.5. Eye space looks along -z, hence the
    // sign: z is positive in front of the camera and negative behind it.
    return {(ndc + 1.0F) * 0.5F, -eye.z};
}

Vector3 Camera::ViewportToWorld(Vector3 point) const {
    const Ray ray = RayThroughViewport(point);
    // The ray starts on the near plane; walk it until the distance along the camera's axis is z.
    const Vector3 forward = GetTransform()->Forward();
    const float startDepth = glm::dot(ray.origin - GetTransform()->Position(), forward);
    // A slanted ray gains less depth than its length. With a start depth of 0.3, a wanted z of 10
    // and a value of 0.8 here, the walk is 9.7 / 0.8 = 12.125 units.
    const float along = glm::dot(ray.direction, forward);
    return ray.GetPoint((point.z - startDepth) / along);
}

// Screen points count from the target's corner, so the rectangle's own corner is subtracted first:
// with x at 100 and a width of 200, screen x 150 becomes 0.25. The distance z passes through
// unchanged.
Vector3 Camera::ScreenToViewport(Vector3 point) const {
    const RectInt pixels = PixelViewport();
    return {(point.x - static_cast<float>(pixels.x)) / static_cast<float>(pixels.width),
            (point.y - static_cast<float>(pixels.y)) / static_cast<float>(pixels.height), point.z};
}

Vector3 Camera::ViewportToScreen(Vector3 point) const {
    const RectInt pixels = PixelViewport();
    return {static_cast<float>(pixels.x) + point.x * static_cast<float>(pixels.width),
            static_cast<float>(pixels.y) + point.y * static_cast<float>(pixels.height), point.z};
}

Vector3 Camera::WorldToScreen(Vector3 point) const {
    return ViewportToScreen(WorldToViewport(point));
}

Vector3 Camera::ScreenToWorld(Vector3 point) const {
    return ViewportToWorld(ScreenToViewport(point));
}

Ray Camera::RayThroughScreen(Vector2 point) const {
    // The 0 only fills the z, which is dropped again.
    return RayThroughViewport(Vector2(ScreenToViewport({point, 0})));
}

Ray Camera::RayThroughViewport(Vector2 point) const {
    const Matrix4 inverse = glm::inverse(ProjectionMatrix() * ViewMatrix());
    const Vector2 ndc = point * 2.0F - 1.0F;
    // Depths of -1 and 1 are the near and far planes in OpenGL's conventions. Joining a point on
    // each serves both projections: the rays spread out in perspective and run parallel in an
    // orthographic view.
    const Vector3 nearPoint = Unproject(inverse, {ndc, -1});
    const Vector3 farPoint = Unproject(inverse, {ndc, 1});
    return {nearPoint, NormalizeOrZero(farPoint - nearPoint)};
}

} // namespace Engine
