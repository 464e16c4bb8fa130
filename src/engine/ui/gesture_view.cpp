/*
 * Decides whether a touch at a screen point may start a gesture in a rectangle, and draws boxes at
 * the current touches. IsInGestureView goes from cheap tests to costly ones: the object's
 * activity, the rectangle, then a raycast through the event system. GestureViewOf wraps it as a
 * delegate that tests its reference at each call.
 */
#include "engine/ui/gesture_view.h"

#include "engine/input/gesture_recognizer.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gui.h"

#include <vector>

namespace Engine {
namespace {

// Climbs from the object's own transform, so the view itself counts as well as its descendants.
bool IsAtOrBelow(const SceneObject& object, const Transform& view) {
    for (Ref<Transform> transform = object.GetTransform(); transform; transform = transform->Parent()) {
        if (transform.Get() == &view) return true;
    }
    return false;
}

} // namespace

bool IsInGestureView(const RectTransform& rect, Vector2 screenPoint) {
    const Ref<SceneObject> owner = rect.Owner();
    if (!owner || !owner->ActiveInHierarchy()) return false;
    const Ref<Canvas> canvas = owner->GetComponentInParent<Canvas>();
    if (!RectangleContainsScreenPoint(rect, screenPoint, canvas ? canvas->EventCamera() : nullptr)) return false;
    const EventSystem* system = EventSystem::Current();
    if (!system) return true;
    PointerEventData data;
    data.position = screenPoint;
    std::vector<RaycastResult> hits;
    system->RaycastAll(data, hits);
    // Only the first hit decides. No hit at all counts as inside, so a rectangle that no raycast
    // finds can still serve as a view.
    return hits.empty() || !hits.front().gameObject || IsAtOrBelow(*hits.front().gameObject, rect);
}

Delegate<bool(Vector2)> GestureViewOf(const Ref<RectTransform>& rect) {
    return [rect](Vector2 screenPoint) { return rect && IsInGestureView(*rect, screenPoint); };
}

void DrawTouchMarkers() {
    if (!GestureManager::ShowTouchMarkers()) return;
    const auto height = static_cast<float>(Screen::Height());
    // On a screen 1080 high, a touch at y 1000 has its centre at 80, and its box of 24 pixels
    // begins at 68.
    for (const Touch& touch : Input::Touches()) {
        // Gui counts from the top of the screen, touches from the bottom.
        const Vector2 centre{touch.position.x, height - touch.position.y};
        Gui::Box(
            {centre.x - kTouchMarkerSize / 2, centre.y - kTouchMarkerSize / 2, kTouchMarkerSize, kTouchMarkerSize});
    }
}

} // namespace Engine
