/*
 * Breaks a text into lines and places a quad for each of its characters, working in pixels
 * throughout. Populate and the two measuring methods take the same path: they convert the text to
 * code points, request them from the font at the rounded pixel size, and let BreakLines split
 * them. Populate then aligns the block of lines in the rectangle and fills vertices_ and lines_,
 * while the measuring methods leave both untouched and divide their result by the scale factor to
 * return canvas units.
 */
#include "engine/ui/text_generator.h"

#include "engine/base/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

// A line may break after one of these, and at a line's end they add nothing to its width. The line
// break is not among them, because BreakLines ends a line on it directly.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u3000';
}

// Font size 14 at a scale factor of 1.5 gives 21 pixels. The lower bound of 1 keeps tiny or zero
// sizes from asking the font for glyphs of no size.
int PixelSize(const TextGenerationSettings& settings) {
    return std::max(1, RoundToInt(static_cast<float>(settings.fontSize) * settings.scaleFactor));
}

/// Four corners of a quad, top left first and clockwise, with one colour and texture rectangle.
void AddQuad(std::vector<UiVertex>& vertices, Vector2 topLeft, Vector2 bottomRight, Color color, const Rect& uv) {
    const Vector2 corners[4] = {topLeft, {bottomRight.x, topLeft.y}, bottomRight, {topLeft.x, bottomRight.y}};
    // Texture coordinates grow upwards, so the top corners take the rectangle's upper edge.
    const Vector2 uvs[4] = {{uv.x, uv.y + uv.height}, uv.Max(), {uv.x + uv.width, uv.y}, uv.Min()};
    for (int k = 0; k < 4; ++k) {
        UiVertex vertex;
        vertex.position = {corners[k], 0};
        vertex.color = color;
        vertex.uv0 = uvs[k];
        vertices.push_back(vertex);
    }
}

} // namespace

// Splits the text into lines that together cover every character exactly once, which Populate
// relies on to keep quads in character order. The last line is added even when empty, so an empty
// text has one line and "a" followed by a line break has two.
std::vector<TextGenerator::Line> TextGenerator::BreakLines(std::u32string_view text, Font& font, int pixelSize,
                                                           float maxWidth) const {
    std::vector<Line> lines;
    Line line;
    float pen = 0;
    int lastSpace = -1; ///< The last space of the line, after which it may break.
    const auto advance = [&](int index) {
        return font.GlyphOf(text[static_cast<std::size_t>(index)], pixelSize).advance;
    };
    // Closes the line before `end` and starts the next one there. The width is summed afresh,
    // because a break after a space hands characters already passed over to the next line.
    const auto finish = [&](int end) {
        line.end = end;
        float width = 0;
        float widthWithoutTrailing = 0;
        for (int i = line.start; i < end; ++i) {
            const char32_t c = text[static_cast<std::size_t>(i)];
            if (c == U'\n') continue;
            width += advance(i);
            if (!IsSpace(c)) widthWithoutTrailing = width;
        }
        line.width = widthWithoutTrailing;
        lines.push_back(line);
        line = Line{end, end, 0};
        lastSpace = -1;
    };
    const int count = static_cast<int>(text.size());
    for (int i = 0; i < count; ++i) {
        const char32_t c = text[static_cast<std::size_t>(i)];
        if (c == U'\n') {
            finish(i + 1);
            pen = 0;
            continue;
        }
        const float width = advance(i);
        // Spaces may run past the width without causing a break. The test on line.start leaves at
        // least one character on each line, even one wider than maxWidth.
        if (!IsSpace(c) && pen + width > maxWidth && i > line.start) {
            // Break after the last space of the line, or else before this character.
            const int breakAt = lastSpace >= line.start ? lastSpace + 1 : i;
            finish(breakAt);
            pen = 0;
            // The characters carried over already take up room on the new line. With advances of
            // 10 and a width of 35, "a bcd" overflows at "c"; the break falls after the space, the
            // pen restarts at 10 for "b", and "bcd" ends at 30.
            for (int k = breakAt; k < i; ++k) pen += advance(k);
        }
        if (IsSpace(c)) lastSpace = i;
        pen += width;
    }
    finish(count);
    return lines;
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    vertices_.clear();
    lines_.clear();
    if (!settings.font) return false;
    Font& font = *settings.font;
    const std::u32string characters = ToUtf32(text);
    const int pixelSize = PixelSize(settings);
    font.RequestCharacters(characters, pixelSize);

    const float scale = settings.scaleFactor;
    const Vector2 extents = settings.generationExtents * scale;
    // A negative width counts as 0, at which each character wider than nothing, spaces aside,
    // begins a line of its own.
    const float maxWidth = settings.horizontalOverflow == HorizontalWrapMode::Wrap
                               ? std::max(extents.x, 0.0F)
                               : std::numeric_limits<float>::infinity();
    const std::vector<Line> lines = BreakLines(characters, font, pixelSize, maxWidth);
    const Font::Metrics metrics = font.MetricsAt(pixelSize);
    const float lineHeight = std::round(metrics.lineHeight * settings.lineSpacing);

    std::size_t shown = lines.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate && lineHeight > 0) {
        // A height of 50 with lines of 16 shows 3 lines. The 0.01 absorbs rounding, so that a
        // rectangle exactly as high as its lines does not lose the last one.
        shown = std::min(shown, static_cast<std::size_t>(std::max(0.0F, std::floor((extents.y + 0.01F) / lineHeight))));
    }
    const float blockHeight = lineHeight * static_cast<float>(shown);
    const Vector2 alignment = AnchorPivot(settings.textAnchor);
    const float left = -settings.pivot.x * extents.x;
    const float top = (1 - settings.pivot.y) * extents.y;
    // The free height is shared out by the alignment: height 100, pivot 0.5 and a block of 48
    // aligned at 0.5 put the top at 50 - 52 * 0.5 = 24. A block taller than the rectangle makes
    // the share negative and sticks out instead.
    const float blockTop = std::round(top - (extents.y - blockHeight) * (1 - alignment.y));
    const Rect blank{font.BlankUv().x, font.BlankUv().y, 0, 0};

    Vector2 pen{};
    // Cut lines are walked too, so that character k still owns vertices 4k to 4k + 3; only lines_
    // leaves them out.
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const bool visible = l < shown;
        const float lineTop = blockTop - lineHeight * static_cast<float>(l);
        // Half of the extra line spacing goes above the glyphs: with an ascender of 15, a font
        // line height of 20 and lines of 30, the baseline lies 20 below the line's top.
        const float baseline = lineTop - std::round(metrics.ascender + (lineHeight - metrics.lineHeight) / 2);
        pen = {std::round(left + (extents.x - line.width) * alignment.x), baseline};
        if (visible) lines_.push_back({line.start, lineHeight});
        for (int i = line.start; i < line.end; ++i) {
            const char32_t c = characters[static_cast<std::size_t>(i)];
            const Font::Glyph& glyph = font.GlyphOf(c, pixelSize);
            const float advance = c == U'\n' ? 0 : glyph.advance;
            if (!visible) {
                AddQuad(vertices_, {}, {}, settings.color, blank);
            } else if (glyph.size.x > 0 && glyph.size.y > 0) {
                const Vector2 topLeft = pen + glyph.bearing;
                AddQuad(vertices_, topLeft, topLeft + Vector2(glyph.size.x, -glyph.size.y), settings.color, glyph.uv);
            } else {
                // A space or line break gets an upright of no width, which still tells where the
                // character stands and how high its line is.
                AddQuad(vertices_, {pen.x, baseline + metrics.ascender}, {pen.x, baseline + metrics.descender},
                        settings.color, blank);
            }
            pen.x += advance;
        }
    }
    // The closing quad stands at the end of the text.
    AddQuad(vertices_, pen, pen, settings.color, blank);
    return true;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font) return 0;
    const std::u32string characters = ToUtf32(text);
    const int pixelSize = PixelSize(settings);
    settings.font->RequestCharacters(characters, pixelSize);
    float widest = 0;
    for (const Line& line : BreakLines(characters, *settings.font, pixelSize, std::numeric_limits<float>::infinity())) {
        widest = std::max(widest, line.width);
    }
    // Rounded up to a whole pixel before the scaling, so that the reported width is not a fraction
    // too narrow: 40.2 pixels at a scale factor of 2 give 20.5 units.
    return std::ceil(widest) / settings.scaleFactor;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    if (!settings.font) return 0;
    const std::u32string characters = ToUtf32(text);
    const int pixelSize = PixelSize(settings);
    settings.font->RequestCharacters(characters, pixelSize);
    const float maxWidth = settings.horizontalOverflow == HorizontalWrapMode::Wrap
                               ? std::max(settings.generationExtents.x * settings.scaleFactor, 0.0F)
                               : std::numeric_limits<float>::infinity();
    // All lines count, whatever the vertical overflow says. The line height is rounded as in
    // Populate, so both agree: three lines of 16 pixels at a scale factor of 2 give 24 units.
    const auto lines = BreakLines(characters, *settings.font, pixelSize, maxWidth);
    const float lineHeight = std::round(settings.font->MetricsAt(pixelSize).lineHeight * settings.lineSpacing);
    return lineHeight * static_cast<float>(lines.size()) / settings.scaleFactor;
}

} // namespace Engine
