#pragma once

#include "engine/animation/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// Tweens of interface elements: the anchored position of a rectangle, and a text typed in character by character.
/// They are `Tween`s like those of `Tweens`, stepped with them, and end without their completion callback once their
/// element is destroyed. Main thread only.
namespace UiTweens {

/// Moves the rectangle's anchored position from where it is when the tween begins to `to`.
std::shared_ptr<Tween> AnchorPos(const Ref<RectTransform>& rect, Vector2 to, float duration);

/// Types `text` into the element from nothing, at an even rate of characters. With `richText` a markup tag such as
/// "<color=#f00>" appears whole with the character after it and counts for no time, and the tags still open at the
/// cut are closed, so that every step shows well-formed markup.
std::shared_ptr<Tween> Type(const Ref<Text>& element, std::string text, float duration, bool richText = true);

/// The characters that typing `text` shows one by one: code points, without the markup tags when `richText`.
int TypedLength(std::string_view text, bool richText);

/// What `Type` shows once `shown` of those characters are in.
std::string TypedPrefix(std::string_view text, int shown, bool richText);

} // namespace UiTweens

} // namespace Engine
