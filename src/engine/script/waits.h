#pragma once

#include "engine/scene/scene_component.h"
#include "engine/script/module.h"

// Scripts that wait for frames or time. A coroutine started with `Routine.Start(f, ...)` runs at once to its first
// wait; inside any coroutine `Routine.WaitFrames(n)`, `Routine.WaitSeconds(s)`, `Routine.WaitUnscaledSeconds(s)`,
// `Routine.WaitFixedStep()` and `Routine.WaitEndOfFrame()` pause it, and an engine routine on the host component
// resumes it. An error in a resumed coroutine ends it and is logged with its traceback. The waits end with the host.

namespace Engine::Script {

/// Puts the library `Routine` into a module.
void BindWaits(const Module& module);

/// The component whose scene object runs the waits; without one, a wait is an error.
void SetWaitHost(lua_State* state, Ref<SceneComponent> host);

/// Resumes a coroutine held as a script value, and logs its error. For the waits, and for native code that
/// drives coroutines itself.
void ResumeCoroutine(const std::shared_ptr<ScriptReference>& held);

} // namespace Engine::Script
