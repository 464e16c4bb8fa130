#pragma once

#include "engine/base/object.h"

namespace Engine {

class RenderTexture;

/// Implemented by a scene component on a camera's object that wants the camera's finished picture: while the
/// component is enabled, the camera, with its stack, draws into a temporary texture and hands it over, and the hook
/// must draw the result into `destination` (null for the screen), as a rule through `Graphics::Copy`. Several hooks on
/// one object are called in the order of their components, each taking what the one before gave. Main thread, in
/// `FramePhase::Render`.
class PostRenderHook {
public:
    virtual void OnPicture(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) = 0;

protected:
    ~PostRenderHook() = default;
};

} // namespace Engine
