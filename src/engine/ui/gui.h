#pragma once

#include "engine/base/math.h"
#include "engine/ui/layout.h"

#include <string_view>

/// The immediate-mode drawing of overlays such as a frame-rate counter: each call draws once, in the frame in which it
/// is made, over everything else. Rectangles are in screen pixels from the upper left corner. Main thread only.
namespace Engine::Gui {

inline constexpr int kFontSize = 14;

/// How a label draws its text: the size of its font in pixels and where in the rectangle the text stands.
struct LabelStyle {
    int fontSize = kFontSize;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

/// A line of text in the rectangle, placed and sized by the style: by default in its upper left corner at
/// `kFontSize` pixels.
void Label(Rect rect, std::string_view text, Color color = {}, const LabelStyle& style = {});

/// A dark, see-through box with its text centred at its top.
void Box(Rect rect, std::string_view text = {});

/// The draws made in the current frame so far.
int DrawsThisFrame();

} // namespace Engine::Gui
