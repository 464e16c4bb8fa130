/*
 * Turns a pointer position into a value and the value into anchors for the fill and the handle.
 * Every change made through the setters or the pointer ends in Set, which limits the value, moves
 * the visuals and then tells listeners, so code that writes value_ directly would skip all three.
 */
#include "engine/ui/slider.h"

#include "engine/scene/scene_object.h"

#include <cmath>

namespace Engine {

void Slider::Describe(Description<Slider> slider) {
    slider.Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_);
}

int Slider::Axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

void Slider::SetMinValue(float value) {
    minValue_ = value;
    // Passing the old value again fits it to the new range. With a value of 3, raising the minimum
    // to 5 makes it 5 and notifies; a value still in range only has its visuals moved.
    Set(value_, true);
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::Value() const {
    // Set already stores whole numbers rounded; this covers a value_ that has not been through
    // Set.
    return wholeNumbers_ ? std::round(value_) : value_;
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue_ == minValue_) return 0;
    return Clamp01((Value() - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float value) {
    SetValue(Lerp(minValue_, maxValue_, Clamp01(value)));
}

void Slider::Set(float value, bool notify) {
    // The limits may be given in reverse, while std::clamp needs the lower one first.
    float clamped = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) clamped = std::round(clamped);
    const bool changed = clamped != value_;
    value_ = clamped;
    // Done even for an unchanged value, since its place shifts when the range does, and before the
    // event, so listeners find the visuals up to date.
    UpdateVisuals();
    if (changed && notify) onValueChanged(clamped);
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float at = NormalizedValue();
    if (fillRect) {
        Vector2 min{0, 0};
        Vector2 max{1, 1};
        if (Reversed()) {
            // At 0.25 the fill spans 0.75 to 1 when reversed and 0 to 0.25 otherwise; across the
            // axis it covers its whole parent.
            min[axis] = 1 - at;
        } else {
            max[axis] = at;
        }
        fillRect->SetAnchorMin(min);
        fillRect->SetAnchorMax(max);
    }
    if (handleRect) {
        Vector2 min{0, 0};
        Vector2 max{1, 1};
        min[axis] = max[axis] = Reversed() ? 1 - at : at;
        handleRect->SetAnchorMin(min);
        handleRect->SetAnchorMax(max);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // The area that the value runs along: the parent of the handle or the fill, or else the slider itself.
    Ref<RectTransform> area = RectOf(*Owner());
    const Ref<RectTransform> moving = handleRect ? handleRect : fillRect;
    // Anchors are fractions of the parent's rectangle, so the pointer has to be measured in that
    // same rectangle for the handle to land under it.
    if (moving && moving->Parent()) area = moving->Parent().As<RectTransform>();
    if (!area) return;
    Vector2 local{};
    if (!ScreenPointToLocalPointInRectangle(*area, eventData.position, eventData.PressEventCamera(), local)) return;
    const Rect rect = area->GetRect();
    const int axis = Axis();
    const float size = rect.Size()[axis];
    if (size <= 0) return;
    // In an area from -100 to 100, a pointer at 50 gives 150 / 200 = 0.75, or 0.25 for a reversed
    // slider. Beyond the ends it stays at 0 or 1.
    const float at = Clamp01((local[axis] - rect.Min()[axis]) / size);
    SetNormalizedValue(Reversed() ? 1 - at : at);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // The base records the press and tints the control; the value then jumps to the pressed point
    // without waiting for a drag.
    Selectable::OnPointerDown(eventData);
    if (eventData.button == InputButton::Left && IsInteractable()) UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left && IsInteractable()) UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // The handle follows the smallest movement at once.
    eventData.useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value within its limits and places the visuals, without raising an event.
    Set(value_, false);
}

} // namespace Engine
