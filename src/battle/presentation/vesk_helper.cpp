/*
 * Draws the interface over a scene camera by stacking cameras. When a `CameraSetting` wakes, it
 * hands its object's camera to `AddUICameraInStack`, which turns the camera of `OskalRoot` into an
 * overlay and stacks it.
 */
#include "battle/presentation/vesk_helper.h"

#include "engine/scene/scene_object.h"
#include "ui/oskal_root.h"

namespace pell::ruk {

void VeskHelper::AddUICameraInStack(const Engine::Ref<Engine::Camera>& baseCamera) {
    const Engine::Ref<Engine::Camera> uiCamera = OskalRoot::UICamera();
    (*uiCamera).role = Engine::CameraRole::Overlay;
    (*baseCamera).AddOverlay(uiCamera);
}

void VeskHelper::AddInStack(const Engine::Ref<Engine::Camera>& baseCamera,
                            const Engine::Ref<Engine::Camera>& overlayCamera) {
    (*baseCamera).AddOverlay(overlayCamera);
}

void VeskHelper::RemoveFromeStack(const Engine::Ref<Engine::Camera>& baseCamera,
                                  const Engine::Ref<Engine::Camera>& overlayCamera) {
    (*baseCamera).RemoveOverlay(overlayCamera);
}

} // namespace pell::ruk

namespace Assets::Script {

void CameraSetting::Describe(Engine::Description<CameraSetting> setting) {
    setting.Base<Engine::SceneComponent>();
}

// The interface root and its camera must exist before this object wakes, since a missing one
// throws here.
void CameraSetting::OnWake() {
    pell::ruk::VeskHelper::AddUICameraInStack(GetComponent<Engine::Camera>());
}

} // namespace Assets::Script
