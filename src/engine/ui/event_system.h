#pragma once

#include "engine/scene/scene_component.h"
#include "engine/ui/event_data.h"
#include "engine/ui/execute_events.h"

#include <map>
#include <vector>

namespace Engine {

struct Touch;

/// Turns the touches of `Input` (fingers, and the mouse while its button is held) into pointer events on the objects
/// that the raycasters find, every frame in `FramePhase::Pointers`: enter and exit, down, up and click, begin drag,
/// drag, end drag and drop; and the wheel into scroll events where the mouse is. The enabled event system that was
/// enabled last is `Current`. Main thread only.
class EventSystem : public SceneComponent {
public:
    static void Describe(Description<EventSystem> system);

    /// The event system at work, or null.
    static EventSystem* Current();

    /// Pixels that a press must move before it becomes a drag.
    int pixelDragThreshold = 10;

    /// Unscaled seconds within which a second press on the same object counts as its second click.
    static constexpr float kClickInterval = 0.3F;

    /// Every object under the pointer, by every enabled raycaster, front first: by the raycaster's priority, then the
    /// camera's order (higher first), then the canvas's sorting order, the depth in it and the distance.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    /// Runs one frame of pointer events; the frame loop calls it.
    void Process();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PointerEventData& DataFor(int pointerId);
    RaycastResult FirstHit(PointerEventData& data) const;
    void ProcessTouch(const Touch& touch);
    void ProcessPress(PointerEventData& data);
    void ProcessRelease(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void ProcessScroll();
    static void HandleEnterAndExit(PointerEventData& data, const Ref<SceneObject>& entered);

    std::map<int, PointerEventData> pointers_;
};

} // namespace Engine
