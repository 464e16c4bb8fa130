#pragma once

#include "engine/ui/font.h"
#include "engine/ui/layout.h"
#include "engine/ui/vertex_helper.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

/// How a text is laid out. Sizes are in canvas units; `scaleFactor` is the number of pixels per unit, so that glyphs
/// are drawn at the size at which they are shown.
struct TextGenerationSettings {
    Ref<Font> font;
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Vector2 generationExtents{};
    Vector2 pivot{0.5F, 0.5F};
    Color color{};
    float scaleFactor = 1;
    bool richText = true;
};

struct LineInfo {
    int startCharIdx = 0;
    float height = 0; ///< In pixels.
};

/// Lays out a text into four vertices for each character (each a code point of the UTF-8 text, line breaks and
/// spaces included), in character order, each quad top left, top right, bottom right, bottom left; character k owns
/// vertices 4k to 4k + 3. One quad more, which is not meant to be drawn, ends the list. Positions are in pixels,
/// measured from the rectangle's pivot, and whole where a glyph's edge is. Characters without a picture, or on lines
/// cut off at the bottom, get quads without area. Main thread only.
class TextGenerator {
public:
    /// False, with nothing generated, without a font.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<LineInfo>& Lines() const { return lines_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }

    /// The width of the widest line when nothing wraps, and the height of all lines at the width of the settings; in
    /// canvas units.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

private:
    struct Line {
        int start = 0;
        int end = 0;     ///< One past the last character, a line break included.
        float width = 0; ///< Without trailing spaces, in pixels.
    };

    std::vector<Line> BreakLines(std::u32string_view text, Font& font, int pixelSize, float maxWidth) const;

    std::vector<UiVertex> vertices_;
    std::vector<LineInfo> lines_;
};

} // namespace Engine
