#pragma once

#include "engine/base/type.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_component.h"

namespace pell::ruk {

/// Stacks cameras, so that an overlay camera draws over the picture of a base camera: the interface's camera over a
/// scene camera, as a rule. Main thread only.
class VeskHelper {
public:
    /// Makes the interface root's camera an overlay and appends it to `baseCamera`'s stack. Throws
    /// `NullReferenceError` without a root, its camera or `baseCamera`.
    static void AddUICameraInStack(const Engine::Ref<Engine::Camera>& baseCamera);

    /// Appends `overlayCamera` to the stack of `baseCamera`, once.
    static void AddInStack(const Engine::Ref<Engine::Camera>& baseCamera,
                           const Engine::Ref<Engine::Camera>& overlayCamera);

    static void RemoveFromeStack(const Engine::Ref<Engine::Camera>& baseCamera,
                                 const Engine::Ref<Engine::Camera>& overlayCamera);
};

} // namespace pell::ruk

namespace Assets::Script {

/// Puts the interface over the picture of the camera on its object when it wakes.
class CameraSetting : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<CameraSetting> setting);

protected:
    void OnWake() override;
};

} // namespace Assets::Script
