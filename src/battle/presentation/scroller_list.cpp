/*
 * Fills a scroller with text entries and relays its click and focus events to the list's own
 * callbacks. Listen alone subscribes and unsubscribes, and remembers in listened_ which scroller
 * holds the handlers; enabling, disabling and each new layout go through it.
 */
#include "battle/presentation/scroller_list.h"

#include "engine/scene/template.h"
#include "engine/ui/text.h"

namespace pell::ruk {

void ScrollerList::Describe(Engine::Description<ScrollerList> list) {
    list.Base<Engine::SceneComponent>()
        .Field("uiVerticalScroller", &ScrollerList::uiVerticalScroller)
        .Field("content", &ScrollerList::content)
        .Field("elementPrefab", &ScrollerList::elementPrefab);
}

// Adds the entry under the content but does not tell the scroller; UpdateLayout does that, after
// one or more additions.
void ScrollerList::Add(std::string info) {
    const Engine::Ref<Engine::SceneObject> entry = Engine::Instantiate((*elementPrefab).Owner(), content);
    const Engine::Ref<Engine::Text> label = entry->GetComponentInChildren<Engine::Text>(true);
    if (!label) throw Engine::NullReferenceError("The entry {} has no text", entry->Name());
    label->SetText(std::move(info));
    // Comes last, so that an entry copied from an inactive template appears with its text already
    // set.
    entry->SetActive(true);
}

void ScrollerList::UpdateLayout(int defaultIndex) {
    // Listen first: the scroller reports the focus of the new layout at once.
    Listen(IsActiveAndEnabled());
    (*uiVerticalScroller).UpdateChildren(defaultIndex);
}

void ScrollerList::OnElementClick(int index) {
    // Without a callback the event is dropped.
    if (OnElementClickAction) OnElementClickAction(index);
}

void ScrollerList::OnElementFocus(int index) {
    if (OnElementFocusAction) OnElementFocusAction(index);
}

void ScrollerList::OnEnable() {
    Listen(true);
}

void ScrollerList::OnDisable() {
    Listen(false);
}

void ScrollerList::Listen(bool on) {
    const Engine::Ref<Engine::VerticalScroller> wanted = on ? uiVerticalScroller : nullptr;
    // Repeated calls change nothing, so the handlers are never added twice to one scroller. If the
    // field now names another scroller, they move from the old one to the new.
    if (listened_ == wanted) return;
    if (listened_) {
        // A delegate built anew from the same object and method stands for the one added earlier,
        // so none has to be stored.
        listened_->onElementClick -= Engine::Delegate<void(int)>(this, &ScrollerList::OnElementClick);
        listened_->onFocusChanged -= Engine::Delegate<void(int)>(this, &ScrollerList::OnElementFocus);
    }
    listened_ = wanted;
    if (listened_) {
        listened_->onElementClick += Engine::Delegate<void(int)>(this, &ScrollerList::OnElementClick);
        listened_->onFocusChanged += Engine::Delegate<void(int)>(this, &ScrollerList::OnElementFocus);
    }
}

} // namespace pell::ruk
