#pragma once

#include "engine/ui/event_handlers.h"

namespace Engine {

class SceneObject;

/// The kinds of event that the event system sends, one for each handler interface.
enum class EventKind {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
    Scroll,
    Select,
    Deselect,
    Submit,
};

/// Sends one event to one object: to every active and enabled component of it that handles that kind. Main thread.
/// The pointer kinds need `PointerEventData`; other data is an `ArgumentError`. An exception from a handler is logged
/// and the others still hear of the event.
namespace ExecuteEvents {

/// True when a component of the object handled it.
bool Execute(const Ref<SceneObject>& target, BaseEventData& data, EventKind kind);

/// Sends the event to the object, or else to the nearest object above it that handles it; gives that object, or
/// nothing.
Ref<SceneObject> ExecuteHierarchy(const Ref<SceneObject>& root, BaseEventData& data, EventKind kind);

/// The object or the nearest one above it that has a handler of that kind, or nothing.
Ref<SceneObject> GetEventHandler(const Ref<SceneObject>& root, EventKind kind);

bool CanHandle(const SceneObject& object, EventKind kind);

} // namespace ExecuteEvents

} // namespace Engine
