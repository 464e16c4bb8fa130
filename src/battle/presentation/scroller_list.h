#pragma once

#include "engine/scene/scene_object.h"
#include "engine/ui/vertical_scroller.h"

#include <string>

namespace pell::ruk {

/// A list of text entries on a vertical snapping scroller that scripts fill: each entry is made from a template, and
/// clicks and focus changes reach the scripts' callbacks by index. Main thread only.
class ScrollerList : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<ScrollerList> list);

    Engine::Ref<Engine::VerticalScroller> uiVerticalScroller;
    /// What holds the entries.
    Engine::Ref<Engine::Transform> content;
    /// The entry template, with a text somewhere below it.
    Engine::Ref<Engine::Transform> elementPrefab;
    Engine::Delegate<void(int)> OnElementClickAction;
    Engine::Delegate<void(int)> OnElementFocusAction;

    /// Makes an entry under `content` that shows `info` in the first text found in it, and shows it.
    void Add(std::string info);

    /// Has the scroller read its entries again and focus `defaultIndex`.
    void UpdateLayout(int defaultIndex);

    void OnElementClick(int index);
    void OnElementFocus(int index);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Listen(bool on);

    Engine::Ref<Engine::VerticalScroller> listened_;
};

} // namespace pell::ruk
