#include "engine/render/camera.h"

#include "engine/render/graphics.h"
#include "engine/scene/scene_object.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <algorithm>

namespace Engine {
namespace {

std::vector<Camera*> enabledCameras;
int enableCounter = 0;

Vector3 Unproject(const Matrix4& inverseViewProjection, Vector3 ndc) {
    const Vector4 world = inverseViewProjection * Vector4(ndc, 1);
    return Vector3(world) / world.w;
}

} // namespace

void Camera::Describe(Description<Camera> camera) {
    camera.Base<SceneComponent>()
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("rect", &Camera::rect)
        .Field("renderType", &Camera::renderType)
        .Field("targetTexture", &Camera::targetTexture)
        .Field("cameraStack", &Camera::stack_);
}

const std::vector<Camera*>& Camera::AllCameras() {
    return enabledCameras;
}

std::vector<Camera*> Camera::BaseCamerasInOrder() {
    std::vector<Camera*> bases;
    std::copy_if(enabledCameras.begin(), enabledCameras.end(), std::back_inserter(bases),
                 [](const Camera* camera) { return camera->renderType == CameraRenderType::Base; });
    std::stable_sort(bases.begin(), bases.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return bases;
}

void Camera::OnEnable() {
    Graphics::Hook();
    enableOrder_ = ++enableCounter;
    enabledCameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(enabledCameras, this);
}

bool Camera::SeesLayer(int layer) const {
    return layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(cullingMask) >> layer & 1U) != 0;
}

void Camera::AddToStack(const Ref<Camera>& overlay) {
    if (!overlay) throw NullReferenceError("No camera to add to the stack of \"{}\"", Name());
    if (overlay == this) throw ArgumentError("Camera \"{}\" cannot be in its own stack", Name());
    if (std::find(stack_.begin(), stack_.end(), overlay) == stack_.end()) stack_.push_back(overlay);
}

void Camera::RemoveFromStack(const Ref<Camera>& overlay) {
    std::erase(stack_, overlay);
}

Vector2Int Camera::TargetSize() const {
    if (targetTexture) return {targetTexture->Width(), targetTexture->Height()};
    return Graphics::ScreenSize();
}

RectInt Camera::PixelRect() const {
    if (renderingRect_) return *renderingRect_;
    const Vector2 size = TargetSize();
    const Vector2 min = glm::clamp(rect.Min(), Vector2(0), Vector2(1)) * size;
    const Vector2 max = glm::clamp(rect.Max(), Vector2(0), Vector2(1)) * size;
    const int x = RoundToInt(min.x);
    const int y = RoundToInt(min.y);
    return {x, y, std::max(RoundToInt(max.x) - x, 1), std::max(RoundToInt(max.y) - y, 1)};
}

float Camera::Aspect() const {
    const RectInt pixels = PixelRect();
    return static_cast<float>(pixels.width) / static_cast<float>(pixels.height);
}

Matrix4 Camera::WorldToCameraMatrix() const {
    const Ref<Transform> transform = GetTransform();
    const Matrix4 cameraToWorld = ComposeMatrix(transform->Position(), transform->Rotation(), Vector3(1));
    // Our world is left-handed and the camera looks along +z; OpenGL's eye looks along -z.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Matrix4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        const float halfWidth = orthographicSize * Aspect();
        return glm::ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
    }
    return glm::perspective(fieldOfView * kDegreesToRadians, Aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector4 eye = WorldToCameraMatrix() * Vector4(world, 1);
    const Vector4 clip = ProjectionMatrix() * eye;
    const Vector2 ndc = Vector2(clip) / clip.w;
    return {(ndc + 1.0F) * 0.5F, -eye.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Ray ray = ViewportPointToRay(viewport);
    // The ray starts on the near plane; walk it until the distance along the camera's axis is z.
    const Vector3 forward = GetTransform()->Forward();
    const float startDepth = glm::dot(ray.origin - GetTransform()->Position(), forward);
    const float along = glm::dot(ray.direction, forward);
    return ray.GetPoint((viewport.z - startDepth) / along);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const RectInt pixels = PixelRect();
    return {(screen.x - static_cast<float>(pixels.x)) / static_cast<float>(pixels.width),
            (screen.y - static_cast<float>(pixels.y)) / static_cast<float>(pixels.height), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const RectInt pixels = PixelRect();
    return {static_cast<float>(pixels.x) + viewport.x * static_cast<float>(pixels.width),
            static_cast<float>(pixels.y) + viewport.y * static_cast<float>(pixels.height), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    return ViewportPointToRay(Vector2(ScreenToViewportPoint({screen, 0})));
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    const Matrix4 inverse = glm::inverse(ProjectionMatrix() * WorldToCameraMatrix());
    const Vector2 ndc = viewport * 2.0F - 1.0F;
    const Vector3 nearPoint = Unproject(inverse, {ndc, -1});
    const Vector3 farPoint = Unproject(inverse, {ndc, 1});
    return {nearPoint, NormalizeOrZero(farPoint - nearPoint)};
}

} // namespace Engine
