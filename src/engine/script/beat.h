#pragma once

#include "engine/scene/scene_component.h"
#include "engine/script/module.h"

namespace Engine::Script {

/// Puts the library `Beat` into a module: its events `Update`, `LateUpdate` and `FixedUpdate` are joined as any
/// event is, `Beat.Update = Beat.Update + f`, and are raised by a `ScriptBeat` component.
void BindBeat(const Module& module);

/// The per-frame beat of one state: raises its beat events in the frame's update, late update and fixed steps, and
/// releases the script values that native code let go of. A handler's error is logged and the others still run. It
/// does nothing once its state is closed. Main thread.
class ScriptBeat : public SceneComponent {
public:
    void Bind(LuaState& state);

protected:
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnFixedUpdate() override;

private:
    LuaState* Live() const;

    LuaState* state_ = nullptr;
    std::shared_ptr<Detail::ReleaseQueue> alive_;
};

} // namespace Engine::Script
