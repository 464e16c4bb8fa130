#pragma once

#include "engine/scene/scene_component.h"
#include "engine/ui/event_handlers.h"

namespace Engine {

class Graphic;

/// The colours of a control's states, laid over its target element's colour.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96F, 0.96F, 0.96F, 1};
    Color pressedColor{0.78F, 0.78F, 0.78F, 1};
    Color disabledColor{0.78F, 0.78F, 0.78F, 0.5F};

    static void Describe(Description<ColorBlock> block);
};

/// The base of the controls: a control is interactable when it says so and every canvas group above it lets it be;
/// its target element shows whether it is normal, under the pointer, pressed or disabled. Main thread only.
class Selectable : public SceneComponent,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    static void Describe(Description<Selectable> selectable);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);

    /// Whether it is interactable and no canvas group above it forbids it.
    bool IsInteractable() const;

    ColorBlock colors;

    SelectionState CurrentSelectionState() const;

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

protected:
    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    /// Shows the state on the target element.
    void UpdateTransition();

private:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
};

} // namespace Engine
