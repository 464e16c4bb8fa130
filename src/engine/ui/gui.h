#pragma once

#include "engine/base/math.h"

#include <string_view>

/// The immediate-mode drawing of overlays such as a frame-rate counter: each call draws once, in the frame in which it
/// is made, over everything else. Rectangles are in screen pixels from the upper left corner. Main thread only.
namespace Engine::Gui {

/// A line of text in the rectangle's upper left corner, in white at `kFontSize` pixels.
void Label(Rect rect, std::string_view text, Color color = {});

/// A dark, see-through box with its text centred at its top.
void Box(Rect rect, std::string_view text = {});

inline constexpr int kFontSize = 14;

/// The draws made in the current frame so far.
int DrawsThisFrame();

} // namespace Engine::Gui
