#pragma once

#include "engine/base/delegate.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

/// A view that moves its content within its viewport by dragging and by the wheel. Unrestricted content goes
/// anywhere; elastic content may be dragged past its edges but springs back in `elasticity` seconds; clamped content
/// stops at them. Released content glides on with `inertia`, its speed falling to `decelerationRate` in a second.
/// Main thread only; the movement runs in the late update, in unscaled time.
class ScrollRect : public SceneComponent,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    static void Describe(Description<ScrollRect> scroll);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport; ///< Its own rectangle when not set.
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1F;
    bool inertia = true;
    float decelerationRate = 0.135F;
    float scrollSensitivity = 1; ///< Canvas units a wheel notch moves.

    /// Raised with the normalized position whenever the content moved in a frame.
    Event<Vector2> onValueChanged;

    /// Canvas units a second.
    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
    void StopMovement() { velocity_ = {}; }

    /// Where the view stands in the content, from (0, 0) at the lower left to (1, 1) at the upper right.
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    bool IsDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

protected:
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vector2 min{};
        Vector2 max{};
        Vector2 Size() const { return max - min; }
    };

    Ref<RectTransform> ViewRect() const;

    /// The view's rectangle and the content's bounds, in the view's space; content smaller than the view grows to
    /// it about its pivot.
    void UpdateBounds();

    /// How far the content must move to be back within bounds after moving it by `delta`.
    Vector2 CalculateOffset(Vector2 delta) const;

    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);

    Bounds viewBounds_;
    Bounds contentBounds_;
    Vector2 velocity_{};
    Vector2 pointerStartLocal_{};
    Vector2 contentStartPosition_{};
    Vector2 previousPosition_{};
    bool dragging_ = false;
    bool hasPrevious_ = false;
};

/// A damped spring towards a target, as a step of `deltaTime` seconds that reaches it in about `smoothTime`;
/// `velocity` carries over between steps.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

} // namespace Engine
