/*
 * Finds the components of an object that handle an event kind, by casting each to the handler
 * interface of that kind, and calls them. Deliver is both the test and the call: with null data it
 * only answers whether the component has the interface. CanHandle and Execute use it on one
 * object, GetEventHandler climbs the parents with CanHandle, and ExecuteHierarchy sends the event
 * to the object found that way.
 */
#include "engine/ui/execute_events.h"

#include "engine/base/errors.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"

namespace Engine {
namespace {

// The interface is tested before the data, so data of the wrong type throws only for a component
// that would have been called; the others just give false.
template <class Handler, class Data>
bool Deliver(SceneComponent& component, BaseEventData* data, void (Handler::*method)(Data&)) {
    auto* handler = dynamic_cast<Handler*>(&component);
    if (!handler) return false;
    if (!data) return true;
    // For the kinds whose handlers take `BaseEventData` this cast cannot fail. For the pointer
    // kinds it fails when the caller passed an event of another type.
    auto* typed = dynamic_cast<Data*>(data);
    if (!typed) throw ArgumentError("This event needs pointer data");
    (handler->*method)(*typed);
    return true;
}

/// Whether the component handles the kind; with data, it is also called.
bool Deliver(SceneComponent& component, BaseEventData* data, EventKind kind) {
    switch (kind) {
    case EventKind::PointerEnter:
        return Deliver(component, data, &PointerEnterHandler::OnPointerEnter);
    case EventKind::PointerExit:
        return Deliver(component, data, &PointerExitHandler::OnPointerExit);
    case EventKind::PointerDown:
        return Deliver(component, data, &PointerDownHandler::OnPointerDown);
    case EventKind::PointerUp:
        return Deliver(component, data, &PointerUpHandler::OnPointerUp);
    case EventKind::PointerClick:
        return Deliver(component, data, &PointerClickHandler::OnPointerClick);
    case EventKind::InitializePotentialDrag:
        return Deliver(component, data, &InitializePotentialDragHandler::OnInitializePotentialDrag);
    case EventKind::BeginDrag:
        return Deliver(component, data, &BeginDragHandler::OnBeginDrag);
    case EventKind::Drag:
        return Deliver(component, data, &DragHandler::OnDrag);
    case EventKind::EndDrag:
        return Deliver(component, data, &EndDragHandler::OnEndDrag);
    case EventKind::Drop:
        return Deliver(component, data, &DropHandler::OnDrop);
    case EventKind::Scroll:
        return Deliver(component, data, &ScrollHandler::OnScroll);
    case EventKind::Select:
        return Deliver(component, data, &SelectHandler::OnSelect);
    case EventKind::Deselect:
        return Deliver(component, data, &DeselectHandler::OnDeselect);
    case EventKind::Submit:
        return Deliver(component, data, &SubmitHandler::OnSubmit);
    }
    // Reached only by a value outside the enum. With no default label above, a compiler can warn
    // when a new kind has no case.
    return false;
}

} // namespace

bool ExecuteEvents::CanHandle(const SceneObject& object, EventKind kind) {
    for (const Ref<SceneComponent>& component : object.Components()) {
        if (component->IsActiveAndEnabled() && Deliver(*component, nullptr, kind)) return true;
    }
    return false;
}

bool ExecuteEvents::Execute(const Ref<SceneObject>& target, BaseEventData& data, EventKind kind) {
    if (!target) return false;
    // A copy, because a handler may add or remove components while the loop runs. Components added
    // meanwhile do not hear of this event.
    const std::vector<Ref<SceneComponent>> components = target->Components();
    bool handled = false;
    for (const Ref<SceneComponent>& component : components) {
        // Tested at each component's turn, so one that an earlier handler has just disabled is
        // skipped.
        if (!component || !component->IsActiveAndEnabled()) continue;
        if (!Deliver(*component, nullptr, kind)) continue;
        // Set before the call, so a handler that throws still counts as having handled the event.
        handled = true;
        try {
            Deliver(*component, &data, kind);
        } catch (const ArgumentError&) {
            // Goes on to the caller instead of the log, and the components later in the list are
            // then not called.
            throw;
        } catch (const std::exception& error) {
            Log::Error("An event handler of \"{}\" failed: {}", target->Name(), error.what());
        }
    }
    return handled;
}

Ref<SceneObject> ExecuteEvents::GetEventHandler(const Ref<SceneObject>& root, EventKind kind) {
    // Starts with the root itself, so an object that handles the kind is preferred to its parents.
    // A null root gives nothing.
    for (Ref<SceneObject> at = root; at; at = at->Parent()) {
        if (CanHandle(*at, kind)) return at;
    }
    return nullptr;
}

Ref<SceneObject> ExecuteEvents::ExecuteHierarchy(const Ref<SceneObject>& root, BaseEventData& data, EventKind kind) {
    const Ref<SceneObject> handler = GetEventHandler(root, kind);
    if (handler) Execute(handler, data, kind);
    return handler;
}

} // namespace Engine
