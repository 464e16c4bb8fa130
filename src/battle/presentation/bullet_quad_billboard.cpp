/*
 * Each frame, copies the view direction of the first base camera and turns the object along it, or
 * against it with `reverFace`.
 */
#include "battle/presentation/bullet_quad_billboard.h"

#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"

namespace pell::ruk {

void BulletQuadBillboard::Describe(Engine::Description<BulletQuadBillboard> billboard) {
    billboard.Base<Engine::SceneComponent>().Field("reverFace", &BulletQuadBillboard::reverFace);
}

void BulletQuadBillboard::OnUpdate() {
    const std::vector<Engine::Camera*> cameras = Engine::Camera::BasesInDrawingOrder();
    if (cameras.empty()) return;
    const Engine::Quaternion view = cameras.front()->GetTransform()->Rotation();
    const Engine::Vector3 direction = view * (reverFace ? -Engine::kForward : Engine::kForward);
    const Engine::Ref<Engine::Transform> transform = GetTransform();
    // The point looked at is offset from the object itself, so billboards anywhere on the screen
    // stay parallel to each other.
    transform->LookAt(transform->Position() + direction, view * Engine::kUp);
}

} // namespace pell::ruk
