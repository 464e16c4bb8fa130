#pragma once

#include "engine/scene/scene_component.h"

/// The one component of the built-in start-up scene. On its first frame it brings the client up, step after step in
/// a fixed order: the screen that never sleeps, crash reporting, the outer package's retain and copy functions, the
/// framework's start (the virtual file system), the built-in resources folder, the battle (its types, settings source,
/// job workers and the default world with its systems), the asset manager, the script host with the script API, the
/// configuration scripts' folder, and the scripts' start. A step that fails ends the sequence there: the reason, with
/// a script's traceback, goes to the log and the application quits with status 1. Main thread.
class StartGame final : public Engine::SceneComponent {
public:
    /// Makes the start-up scene: a persistent object holding one `StartGame`.
    static Engine::Ref<StartGame> CreateScene();

protected:
    void OnStart() override;

private:
    static void RunStartUpSequence();
};
