/*
 * Keeps a list of callbacks for each event kind and runs those of one kind when a handler method
 * passes its event to Dispatch. Add joins a callback to the first entry of its kind and makes an
 * entry only when there is none. The list is public and may hold several entries of one kind;
 * Dispatch then runs them all in list order.
 */
#include "engine/ui/event_trigger.h"

namespace Engine {

void EventTrigger::Entry::Describe(Description<Entry> entry) {
    entry.Field("eventID", &Entry::eventID);
}

void EventTrigger::Describe(Description<EventTrigger> trigger) {
    trigger.Base<SceneComponent>().Field("triggers", &EventTrigger::triggers);
}

void EventTrigger::Add(EventKind kind, Delegate<void(BaseEventData*)> callback) {
    for (Entry& entry : triggers) {
        if (entry.eventID == kind) {
            entry.callback += std::move(callback);
            return;
        }
    }
    Entry& entry = triggers.emplace_back();
    entry.eventID = kind;
    entry.callback += std::move(callback);
}

void EventTrigger::Dispatch(EventKind kind, BaseEventData& eventData) {
    // Copied first: a callback may change the list.
    std::vector<Event<BaseEventData*>> callbacks;
    for (const Entry& entry : triggers) {
        if (entry.eventID == kind) callbacks.push_back(entry.callback);
    }
    for (const Event<BaseEventData*>& callback : callbacks) callback(&eventData);
}

} // namespace Engine
