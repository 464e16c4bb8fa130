#pragma once

#include "engine/scene/scene_component.h"

#include <cstdint>

namespace Tarn::Core {

/// The component that drives `AsyncManager` and `Timers` once per frame, where a scene places one: when it wakes it
/// becomes `Instance()`, and its object (a root) is kept across scenes. Main thread only. An exception from a task
/// step or a timer ends that frame's update there, so a failed task step also skips the frame's timers.
class AppRoot final : public Engine::SceneComponent {
public:
    /// The last one that woke, or nothing.
    static Engine::Ref<AppRoot> Instance();

    /// For game code; the framework reads it nowhere.
    static inline float ASYNC_INTERVAL = 0;

    /// The frames updated since it woke.
    std::int64_t FrameNumber() const { return m_FrameNumber; }

protected:
    void OnWake() override;
    void OnUpdate() override;

private:
    std::int64_t m_FrameNumber = 0;
};

} // namespace Tarn::Core
