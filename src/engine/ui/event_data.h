#pragma once

#include "engine/base/math.h"
#include "engine/base/object.h"

#include <vector>

namespace Engine {

class BaseRaycaster;
class Camera;
class EventSystem;
class SceneObject;

/// What an event hands its handlers.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
};

/// One object under a screen point, as a raycaster found it.
struct RaycastResult {
    Ref<SceneObject> gameObject;
    BaseRaycaster* module = nullptr;
    float distance = 0;   ///< From the camera, in world units; 0 for an overlay.
    int index = 0;        ///< Its place in the list of all hits, before sorting.
    int depth = 0;        ///< Its place in its canvas's drawing order: higher is in front.
    int sortingOrder = 0; ///< Of the canvas that draws it.
    Vector3 worldPosition{};
    Vector2 screenPosition{};
};

enum class InputButton { Left, Right, Middle };

/// One pointer (a touch, or the mouse) through the life of a press: where it is, what it is over, what it pressed and
/// what it drags. The event system keeps one for each pointer.
class PointerEventData : public BaseEventData {
public:
    int pointerId = 0;
    Vector2 position{};
    Vector2 delta{};
    Vector2 pressPosition{};
    Vector2 scrollDelta{};
    InputButton button = InputButton::Left;

    Ref<SceneObject> pointerEnter; ///< The object it is over, that hears of enter and exit.
    std::vector<Ref<SceneObject>> hovered;
    Ref<SceneObject> pointerPress;    ///< The object that took the press.
    Ref<SceneObject> rawPointerPress; ///< The object under the press, whether or not it took it.
    Ref<SceneObject> lastPress;
    Ref<SceneObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0; ///< Unscaled seconds since start-up of the last press.
    bool useDragThreshold = true;
    bool dragging = false;

    /// The cameras of the raycasts at the press and now; null for overlay canvases.
    const Camera* PressEventCamera() const;
    const Camera* EnterEventCamera() const;

    bool IsPointerMoving() const { return LengthSquared(delta) > 0; }
};

} // namespace Engine
