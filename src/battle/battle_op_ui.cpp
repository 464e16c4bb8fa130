/*
 * Converts interface positions by way of the screen and starts the movement and text tweens. Both
 * directions of the conversion use the same interface camera, so UIConvertToOtherLocalPosition can
 * chain them.
 */
#include "battle/battle_op_util.h"

#include "battle/ui_camera.h"
#include "engine/ui/ui_tweens.h"

// The interface side of the battle operations: positions between the screen and rectangles, and the two tweens.

namespace pell::ruk::utils {
namespace {

using Engine::RectTransform;
using Engine::Ref;
using Engine::Transform;
using Engine::Vector2;
using Engine::Vector3;
using ruk::Detail::UiCamera;

// Fails with an error that names the object, so callers can use the result without a check.
RectTransform& AsRect(const Ref<Transform>& trans) {
    auto* rect = dynamic_cast<RectTransform*>(&*trans);
    if (!rect) throw Engine::InvalidCastError("{} has no rectangle transform", trans->Owner()->Name());
    return *rect;
}

} // namespace

Vector2 BattleOpUtil::UIToScreenPosition(const Ref<Transform>& trans) {
    const std::array<Vector3, 4> corners = AsRect(trans).GetWorldCorners();
    const Vector3& bottomLeft = corners[0];
    const Vector3& topLeft = corners[1];
    const Vector3& bottomRight = corners[3];
    // Half the bottom edge gives x and half the left edge gives y, which is the middle when the
    // sides run along the axes. Corners at x 10 and 30 and y 20 and 40 give (20, 30).
    const Vector3 middle{bottomLeft.x + (bottomRight.x - bottomLeft.x) * 0.5F,
                         bottomLeft.y + (topLeft.y - bottomLeft.y) * 0.5F, 0};
    return Engine::WorldToScreenPoint(UiCamera(), middle);
}

Vector2 BattleOpUtil::ScreenPosToLocalPosition(Vector2 pos, const Ref<Transform>& trans) {
    // The result is relative to the parent's rectangle, not to that of the object itself, so it is
    // the parent that must have a rectangle transform.
    const Ref<Transform> parent = (*trans).Parent();
    if (!parent) throw Engine::NullReferenceError("{} has no parent", trans->Owner()->Name());
    Vector2 local{};
    Engine::ScreenPointToLocalPointInRectangle(AsRect(parent), pos, UiCamera(), local);
    return local;
}

Vector2 BattleOpUtil::UIConvertToOtherLocalPosition(const Ref<Transform>& trans, const Ref<Transform>& other) {
    return ScreenPosToLocalPosition(UIToScreenPosition(trans), other);
}

void BattleOpUtil::DOMoveTo(const Ref<Transform>& trans, Vector2 pos, float duration, Engine::Action action) {
    const std::shared_ptr<Engine::Tween> tween =
        Engine::UiTweens::AnchorPos(Ref<RectTransform>(&AsRect(trans)), pos, duration);
    // The action is optional; an empty one is never attached to the tween.
    if (action) tween->OnComplete(std::move(action));
}

void BattleOpUtil::DOText(const Ref<Engine::Text>& text, std::string str, float duration, Engine::Action action) {
    const std::shared_ptr<Engine::Tween> tween = Engine::UiTweens::Type(text, std::move(str), duration);
    if (action) tween->OnComplete(std::move(action));
}

} // namespace pell::ruk::utils
