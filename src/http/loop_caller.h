#pragma once

#include "engine/base/delegate.h"
#include "engine/scene/scene_component.h"

namespace Tarn::Framework::Http::NuvraHttpDownloader::Tool {

/// Calls its action every frame, on a scene object that survives scene loads. Main thread.
class LoopCaller final : public Engine::SceneComponent {
public:
    Engine::Action action;

protected:
    void OnWake() override;
    void OnUpdate() override;
};

} // namespace Tarn::Framework::Http::NuvraHttpDownloader::Tool
