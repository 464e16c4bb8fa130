/*
 * Moves a content rectangle inside a view in answer to drags, wheel turns and leftover speed. The
 * bounds of both, kept in the view's space, are shared by nearly every step: CalculateOffset only
 * reads them, so UpdateBounds has to run after the content or the view has changed. A drag
 * remembers where it began and places the content from there. The late update measures the speed
 * of that drag, and after the release turns it into a glide or a spring back to the edge, then
 * reports any movement.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

#include <cmath>

namespace Engine {
namespace {

/// How far the content follows a drag past its edge: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result keeps the sign of the stretch and nears viewSize as the stretch grows. In a view
    // of 400, a stretch of 100 gives about 48 and one of 400 about 142.
    return (1 - 1 / (std::abs(overStretching) * 0.55F / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0F : 1.0F);
}

constexpr float kStoppedSpeed = 1; ///< Canvas units a second below which the content stands still.

} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001F, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x). It falls from 1 towards 0 as the step gets longer, so a slow frame
    // closes more of the distance without becoming unstable.
    const float decay = 1 / (1 + x + 0.48F * x * x + 0.235F * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // No overshoot.
    if ((target - current > 0) == (output > target)) {
        // On the way from 0 to 10, an output of 10.2 has passed the target: it becomes 10, and the
        // speed that carried it there is dropped.
        output = target;
        velocity = deltaTime > 0 ? (output - target) / deltaTime : 0;
    }
    return output;
}

void ScrollRect::Describe(Description<ScrollRect> scroll) {
    scroll.Base<SceneComponent>()
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

Ref<RectTransform> ScrollRect::ViewRect() const {
    return viewport ? viewport : RectOf(*Owner());
}

void ScrollRect::UpdateBounds() {
    const Ref<RectTransform> view = ViewRect();
    if (!view) return;
    const Rect rect = view->GetRect();
    viewBounds_ = {rect.Min(), rect.Max()};
    if (!content) {
        contentBounds_ = viewBounds_;
        // Equal bounds leave no range to scroll and no offset to correct.
        return;
    }
    // Inverted extremes let the first corner set both. Content may be scaled or turned against the
    // view, so its bounds are the upright box around its corners in view space.
    Vector2 min{std::numeric_limits<float>::max()};
    Vector2 max{std::numeric_limits<float>::lowest()};
    for (const Vector3& corner : content->GetWorldCorners()) {
        const Vector2 local(view->InverseTransformPoint(corner));
        min = glm::min(min, local);
        max = glm::max(max, local);
    }
    // Content smaller than the view is treated as the view's size, grown about its pivot.
    const Vector2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // For example, content 300 high in a view of 400 misses 100. With a pivot of 1 the whole
        // 100 goes below it, so the content rests against the top of the view; with 0.5 each side
        // gets 50.
        const float missing = viewBounds_.Size()[axis] - (max[axis] - min[axis]);
        if (missing > 0) {
            min[axis] -= missing * pivot[axis];
            max[axis] += missing * (1 - pivot[axis]);
        }
    }
    contentBounds_ = {min, max};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        const float min = contentBounds_.min[axis] + delta[axis];
        const float max = contentBounds_.max[axis] + delta[axis];
        // Content is never smaller than the view here, so at most one edge can show a gap. With a
        // view from 0 to 400 and content from 0 to 1000, a delta of 50 opens a gap at the lower
        // edge and gives an offset of -50. The small tolerance keeps rounding errors from counting
        // as a gap.
        if (min > viewBounds_.min[axis] + 0.001F) {
            offset[axis] = viewBounds_.min[axis] - min;
        } else if (max < viewBounds_.max[axis] - 0.001F) {
            offset[axis] = viewBounds_.max[axis] - max;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    const Vector2 current = content->AnchoredPosition();
    // An axis that does not scroll keeps its place, whatever the caller worked out for it.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position == current) return;
    content->SetAnchoredPosition(position);
    UpdateBounds();
}

Vector2 ScrollRect::NormalizedPosition() {
    UpdateBounds();
    Vector2 position{};
    for (int axis = 0; axis < 2; ++axis) {
        const float range = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
        if (range <= 0) {
            position[axis] = viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.0F : 0.0F;
        } else {
            // With a view from 0 to 400 and content from -150 to 850, the range is 600 and the
            // position 150 / 600 = 0.25.
            position[axis] = (viewBounds_.min[axis] - contentBounds_.min[axis]) / range;
        }
    }
    return position;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalizedPosition(position.x, 0);
    SetNormalizedPosition(position.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!content) return;
    UpdateBounds();
    const float range = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
    // The inverse of NormalizedPosition: 0.25 of a range of 600 wants the content's lower edge 150
    // below the view's. The value is not clamped, and the axis moves even when its scrolling flag
    // is off.
    const float wantedMin = viewBounds_.min[axis] - value * range;
    const float change = wantedMin - contentBounds_.min[axis];
    if (std::abs(change) < 0.01F) return;
    Vector2 position = content->AnchoredPosition();
    position[axis] += change;
    content->SetAnchoredPosition(position);
    // Otherwise a glide under way would carry the content off the position just set.
    velocity_[axis] = 0;
    UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    // A press alone stops gliding content, before it is known whether a drag follows.
    if (eventData.button == InputButton::Left) velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    const Ref<RectTransform> view = ViewRect();
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !content || !view) return;
    UpdateBounds();
    pointerStartLocal_ = {};
    ScreenPointToLocalPointInRectangle(*view, eventData.position, eventData.PressEventCamera(), pointerStartLocal_);
    // OnDrag adds the pointer's whole travel to this start instead of summing small steps, so
    // content held back at an edge meets the pointer again when it returns.
    contentStartPosition_ = content->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    const Ref<RectTransform> view = ViewRect();
    if (!dragging_ || eventData.button != InputButton::Left || !IsActiveAndEnabled() || !content || !view) return;
    Vector2 local{};
    if (!ScreenPointToLocalPointInRectangle(*view, eventData.position, eventData.PressEventCamera(), local)) return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // The offset that would bring the content back, so that an elastic view can hold back the part beyond its edge.
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis) {
            // The position is at the edge by now, and this lets part of the stretch back in.
            // Dragged 100 past the edge of a 400 view, the offset is -100 and the content ends
            // about 48 past it.
            if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], viewBounds_.Size()[axis]);
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    // A notch away from the user shows what lies above, so the content moves down.
    delta.y *= -1;
    if (vertical && !horizontal) {
        // A view that scrolls one way takes the stronger of the two wheel directions, so a
        // sideways wheel also moves a vertical list.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->AnchoredPosition() + delta * scrollSensitivity;
    // Elastic content may pass its edge here; the late update springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::OnLateUpdate() {
    if (!content) return;
    UpdateBounds();
    const float dt = Time::UnscaledDeltaTime();
    const Vector2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{}) && dt > 0) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                // The speed carries over from the glide, so content that runs past its edge slows
                // down and returns without a jump.
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
                if (std::abs(speed) < kStoppedSpeed) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising the rate to the frame time makes the glide independent of the frame
                // rate: at 0.135, two steps of half a second each keep about 0.37 of the speed,
                // together 0.135.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[axis]) < kStoppedSpeed) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            position += CalculateOffset(position - content->AnchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0 && hasPrevious_) {
        const Vector2 newVelocity = (content->AnchoredPosition() - previousPosition_) / dt;
        // Blending evens out jerky pointer movement. A frame of 1/60 s takes about a sixth of the
        // new speed, and one of 0.1 s or longer takes all of it.
        velocity_ = Lerp(velocity_, newVelocity, std::min(dt * 10, 1.0F));
    }
    const bool moved = hasPrevious_ && content->AnchoredPosition() != previousPosition_;
    // Stored before the event is raised, so a listener that moves the content is noticed in the
    // next late update.
    previousPosition_ = content->AnchoredPosition();
    hasPrevious_ = true;
    if (moved) onValueChanged(NormalizedPosition());
}

void ScrollRect::OnDisable() {
    // Later drag events are ignored until a new drag begins.
    dragging_ = false;
    velocity_ = {};
}

} // namespace Engine
