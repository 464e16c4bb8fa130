#pragma once

#include "engine/base/delegate.h"
#include "engine/base/math.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

/// The area of a user-interface object as the view of a gesture recogniser (`GestureRecognizer::SetArea`): a touch
/// may start a gesture there when it lies within the object's rectangle and, where the event system finds something
/// under it, when the front-most thing found is the object or lies below it, so that a button over the view keeps
/// its touches. Holds the rectangle by reference; once the object is destroyed or inactive, no touch starts there.
/// Main thread only.
Delegate<bool(Vector2)> GestureViewOf(const Ref<RectTransform>& rect);

/// Whether a screen point lies in the view of `rect`, as above.
bool IsInGestureView(const RectTransform& rect, Vector2 screenPoint);

/// Marks each touch of this frame with a small box while `GestureManager::ShowTouchMarkers` is on. The event
/// system's pointer step calls it.
void DrawTouchMarkers();

/// The side of a touch marker, in pixels.
inline constexpr float kTouchMarkerSize = 24;

} // namespace Engine
