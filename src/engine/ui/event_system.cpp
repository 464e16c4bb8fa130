/*
 * Runs a small state machine for each pointer, whose state lives in pointers_ from one frame to
 * the next. A frame hook calls Process on the current system; each touch is raycast first, and the
 * front hit then drives enter and exit, press, drag and release in that order. The wheel follows
 * with an entry of its own. Handlers run in the middle of these steps and see the data as it
 * stands, so the order of the calls and of the field resets matters.
 */
#include "engine/ui/event_system.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/ui/gesture_view.h"
#include "engine/ui/raycaster.h"

#include <algorithm>

namespace Engine {
namespace {

// The key of the wheel's own entry in pointers_, so that scrolling does not overwrite the state of
// a touch.
constexpr int kWheelPointer = -1;

// Kept in the order of enabling: the last is the current one, and when it is disabled the one
// before it takes over.
std::vector<EventSystem*>& EnabledList() {
    static std::vector<EventSystem*> systems;
    return systems;
}

void HookFrames() {
    static bool hooked = false;
    // The exchange returns the old value, so the hook is added once however many systems are
    // enabled. It looks up the current system anew each frame and therefore captures none.
    if (std::exchange(hooked, true)) return;
    FrameLoop::On(FramePhase::Pointers) += [] {
        if (EventSystem* system = EventSystem::Current()) system->Process();
        DrawTouchMarkers();
    };
}

float CameraOrder(const BaseRaycaster& raycaster) {
    const Camera* camera = raycaster.EventCamera();
    // A raycaster without a camera ranks above any camera's order when the priorities are equal.
    return camera ? camera->order : std::numeric_limits<float>::max();
}

bool InFront(const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module) {
        if (a.module->SortOrderPriority() != b.module->SortOrderPriority()) {
            return a.module->SortOrderPriority() > b.module->SortOrderPriority();
        }
        if (CameraOrder(*a.module) != CameraOrder(*b.module)) return CameraOrder(*a.module) > CameraOrder(*b.module);
    }
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depths are compared only between hits seen by the same camera; otherwise the distance
    // decides.
    if (a.depth != b.depth && a.module && b.module && a.module->EventCamera() == b.module->EventCamera()) {
        return a.depth > b.depth;
    }
    if (a.distance != b.distance) return a.distance < b.distance;
    // The order in which the hits were found settles what is still equal.
    return a.index < b.index;
}

/// The object and those above it, nearest first.
std::vector<Ref<SceneObject>> Chain(const Ref<SceneObject>& object) {
    // A null object gives an empty chain, which HandleEnterAndExit relies on for a pointer over
    // nothing.
    std::vector<Ref<SceneObject>> chain;
    for (Ref<SceneObject> at = object; at; at = at->Parent()) chain.push_back(at);
    return chain;
}

} // namespace

const Camera* PointerEventData::PressEventCamera() const {
    return pointerPressRaycast.module ? pointerPressRaycast.module->EventCamera() : nullptr;
}

const Camera* PointerEventData::EnterEventCamera() const {
    return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->EventCamera() : nullptr;
}

void EventSystem::Describe(Description<EventSystem> system) {
    system.Base<SceneComponent>().Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

EventSystem* EventSystem::Current() {
    return EnabledList().empty() ? nullptr : EnabledList().back();
}

void EventSystem::OnEnable() {
    HookFrames();
    EnabledList().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(EnabledList(), this);
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    const std::vector<BaseRaycaster*> raycasters = BaseRaycaster::EnabledRaycasters();
    for (BaseRaycaster* raycaster : raycasters) {
        if (raycaster->IsActiveAndEnabled()) raycaster->Raycast(eventData, results);
    }
    // Numbered before the sort, because InFront uses the index as its last tie-break.
    for (std::size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
    std::stable_sort(results.begin(), results.end(), InFront);
}

PointerEventData& EventSystem::DataFor(int pointerId) {
    // Creates the entry on first use. It outlives the touch, which is how a second press with the
    // same id can find lastPress and clickTime.
    PointerEventData& data = pointers_[pointerId];
    data.pointerId = pointerId;
    return data;
}

RaycastResult EventSystem::FirstHit(PointerEventData& data) const {
    std::vector<RaycastResult> results;
    RaycastAll(data, results);
    // With no hit, the default result has a null object and a null module, which the rest reads as
    // being over nothing.
    return results.empty() ? RaycastResult{} : results.front();
}

void EventSystem::Process() {
    for (const Touch& touch : Input::Touches()) {
        if (!touch.fromWheel) ProcessTouch(touch);
    }
    ProcessScroll();
}

void EventSystem::ProcessTouch(const Touch& touch) {
    PointerEventData& data = DataFor(touch.id);
    data.position = touch.position;
    // A touch that has just begun has no earlier position to move from, so its delta is zero.
    data.delta = touch.phase == TouchPhase::Began ? Vector2{} : touch.delta;
    data.button = InputButton::Left;
    // Has to follow the new position, since the raycasters are given this data.
    data.pointerCurrentRaycast = FirstHit(data);
    const Ref<SceneObject> over = data.pointerCurrentRaycast.gameObject;

    if (touch.phase == TouchPhase::Began) {
        // Enter is sent before the press, so an object hears that the pointer is over it before it
        // hears of the down.
        HandleEnterAndExit(data, over);
        ProcessPress(data);
    }
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
    if (!released) {
        if (touch.phase != TouchPhase::Began) HandleEnterAndExit(data, over);
        ProcessDrag(data);
        return;
    }
    // The movement of the last frame still reaches the dragged object before the release clears
    // it.
    ProcessDrag(data);
    ProcessRelease(data);
    // A finger that lifts is over nothing any more.
    HandleEnterAndExit(data, nullptr);
}

void EventSystem::ProcessPress(PointerEventData& data) {
    const Ref<SceneObject> over = data.pointerCurrentRaycast.gameObject;
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;

    Ref<SceneObject> pressed = ExecuteEvents::ExecuteHierarchy(over, data, EventKind::PointerDown);
    // When nothing takes the down event, the press goes to the click handler, so a control that
    // handles only clicks can still be clicked.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler(over, EventKind::PointerClick);
    const auto now = static_cast<float>(Time::UnscaledElapsed());
    // The time is measured from the previous press, not the first: presses on one object at 10.0,
    // 10.2 and 10.6 seconds count 1, 2 and then 1 again.
    if (pressed && pressed == data.lastPress && now - data.clickTime < kClickInterval) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    // Stays set after the release, unlike pointerPress, because the next press is compared with
    // it.
    data.lastPress = pressed;
    // Looked up apart from the press, so the object dragged may differ from the one pressed;
    // ProcessDrag handles that case.
    data.pointerDrag = ExecuteEvents::GetEventHandler(over, EventKind::Drag);
    if (data.pointerDrag) ExecuteEvents::Execute(data.pointerDrag, data, EventKind::InitializePotentialDrag);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    if (!data.pointerDrag) return;
    if (!data.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Squares are compared, which avoids a root. With a threshold of 10, a move of (6, 8)
        // gives 100 and starts the drag, while (6, 7) gives 85 and does not.
        const bool far = LengthSquared(data.position - data.pressPosition) >= threshold * threshold;
        if (data.useDragThreshold && !far) return;
        ExecuteEvents::Execute(data.pointerDrag, data, EventKind::BeginDrag);
        data.dragging = true;
    }
    // A pointer held still sends no drag event, even in the frame in which the drag began.
    if (!data.IsPointerMoving()) return;
    // A drag takes the press away from a control that is not the one dragged, so that it does not click.
    if (data.pointerPress && data.pointerPress != data.pointerDrag) {
        // The up event goes out while pointerPress is still set; clearing it afterwards keeps
        // ProcessRelease from sending a click.
        ExecuteEvents::Execute(data.pointerPress, data, EventKind::PointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute(data.pointerDrag, data, EventKind::Drag);
}

void EventSystem::ProcessRelease(PointerEventData& data) {
    const Ref<SceneObject> over = data.pointerCurrentRaycast.gameObject;
    ExecuteEvents::Execute(data.pointerPress, data, EventKind::PointerUp);
    // Looked up under the pointer as it is now, so a press that is released over another control
    // does not click.
    const Ref<SceneObject> clickHandler = ExecuteEvents::GetEventHandler(over, EventKind::PointerClick);
    if (data.pointerPress && data.pointerPress == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute(data.pointerPress, data, EventKind::PointerClick);
    } else if (data.pointerDrag && data.dragging) {
        // Reached only when there was no click, so one release never sends both a click and a
        // drop.
        ExecuteEvents::ExecuteHierarchy(over, data, EventKind::Drop);
    }
    // Comes after the drop and before the resets, so both handlers still find the drag in the
    // data.
    if (data.pointerDrag && data.dragging) ExecuteEvents::Execute(data.pointerDrag, data, EventKind::EndDrag);
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
}

void EventSystem::ProcessScroll() {
    const float notches = Input::WheelNotches();
    // Leaves before the raycast, so a frame without wheel movement costs nothing more.
    if (notches == 0) return;
    PointerEventData& data = DataFor(kWheelPointer);
    data.position = Input::MousePosition();
    data.delta = {};
    data.scrollDelta = {0, notches};
    data.pointerCurrentRaycast = FirstHit(data);
    ExecuteEvents::ExecuteHierarchy(data.pointerCurrentRaycast.gameObject, data, EventKind::Scroll);
}

void EventSystem::HandleEnterAndExit(PointerEventData& data, const Ref<SceneObject>& entered) {
    // The same object again changes nothing. A null one goes on, so that everything entered before
    // gets its exit.
    if (entered == data.pointerEnter && entered) return;
    const std::vector<Ref<SceneObject>> newChain = Chain(entered);
    // Objects above both the old and the new one stay entered.
    const auto inNew = [&](const Ref<SceneObject>& object) {
        return std::find(newChain.begin(), newChain.end(), object) != newChain.end();
    };
    for (const Ref<SceneObject>& object : Chain(data.pointerEnter)) {
        // Moving from C in B in A to D in A sends exits to C and B, stops at A, and then enters D
        // alone.
        if (entered && inNew(object)) break;
        ExecuteEvents::Execute(object, data, EventKind::PointerExit);
        std::erase(data.hovered, object);
    }
    // Taken before pointerEnter is overwritten, and after the exit handlers, so it shows the
    // hierarchy as they left it.
    const std::vector<Ref<SceneObject>> oldChain = Chain(data.pointerEnter);
    data.pointerEnter = entered;
    for (const Ref<SceneObject>& object : newChain) {
        if (std::find(oldChain.begin(), oldChain.end(), object) != oldChain.end()) break;
        // Runs from the nearest object upwards, so a child hears of the enter before its parent.
        ExecuteEvents::Execute(object, data, EventKind::PointerEnter);
        data.hovered.push_back(object);
    }
}

} // namespace Engine
