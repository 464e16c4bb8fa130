/*
 * Checks how text is laid out into vertices and lines, mostly on a bare generator without drawing
 * a frame. Each test fills the shared generator through Populate with settings from the fixture,
 * then reads back its vertices and lines. Those results belong to the latest Populate, so the
 * order of fills and reads matters. The last test instead goes through a text element on the
 * canvas, to see what is logged when the font cannot be found.
 */
#include "engine/ui/text.h"
#include "engine/ui/graphic.h"
#include "support/log_capture.h"
#include "ui_fixture.h"

namespace Engine::Testing {
namespace {

class TextLayout : public UiTest {
protected:
    TextGenerationSettings Settings(Vector2 extents) {
        TextGenerationSettings settings;
        settings.font = Font::Default();
        settings.fontSize = 20;
        settings.generationExtents = extents;
        settings.pivot = {0, 1}; // From the upper left corner.
        return settings;
    }

    TextGenerator generator;
};

TEST_F(TextLayout, EveryCharacterHasFourVerticesInOrderAndOneQuadEndsTheList) {
    // The accented letter takes more than one byte in UTF-8 but counts as one character, with
    // index 5.
    ASSERT_TRUE(generator.Populate("Ab c\né", Settings({500, 200})));
    // Six characters (the line break and the space included) and the closing quad.
    ASSERT_EQ(generator.VertexCount(), 4 * 7);
    const std::vector<UiVertex>& v = generator.Vertices();
    // Only the characters with a visible glyph are checked; 2 is the space and 4 the line break.
    for (int k : {0, 1, 3, 5}) {
        // Corner i of character k. The corners run upper left, upper right, lower right, lower
        // left, which the comparisons below pin down.
        const auto at = [&](int i) { return v[static_cast<std::size_t>(4 * k + i)].position; };
        EXPECT_LT(at(0).x, at(1).x) << k;
        EXPECT_EQ(at(0).y, at(1).y) << k;
        EXPECT_EQ(at(1).x, at(2).x) << k;
        EXPECT_GT(at(1).y, at(2).y) << k;
        EXPECT_EQ(at(3).x, at(0).x) << k;
        EXPECT_EQ(at(3).y, at(2).y) << k;
        EXPECT_EQ(at(0).x, std::round(at(0).x)) << "glyph edges are whole pixels";
    }
    EXPECT_EQ(generator.LineCount(), 2);
    EXPECT_EQ(generator.Lines()[1].startCharIdx, 5);
    EXPECT_LT(v[20].position.y, v[0].position.y) << "the second line is lower";
    EXPECT_EQ(v[8].position.x, v[9].position.x) << "a space draws nothing";
}

TEST_F(TextLayout, LinesWrapAtSpacesOrElseWithinAWord) {
    struct Case {
        const char* text;
        float width;
        std::vector<int> lineStarts;
    };
    // Line starts are character indices. At width 40 "three" is itself too wide, so it breaks into
    // "thr" from 8 and "ee" from 11. In "a\n\nb" the empty line starts at 2, the second break, and
    // "b" at 3.
    const std::vector<Case> cases = {
        {"one two three", 1000, {0}},         {"one two three", 100, {0, 8}}, {"one two three", 60, {0, 4, 8}},
        {"one two three", 40, {0, 4, 8, 11}}, {"abcdefghij", 45, {0, 3, 7}},  {"a\n\nb", 1000, {0, 2, 3}},
    };
    for (const Case& c : cases) {
        generator.Populate(c.text, Settings({c.width, 1000}));
        std::vector<int> starts;
        for (const LineInfo& line : generator.Lines()) starts.push_back(line.startCharIdx);
        EXPECT_EQ(starts, c.lineStarts) << c.text << " at " << c.width;
    }
    // The same text at width 40 made four lines above, so a single line shows that wrapping is
    // off.
    TextGenerationSettings overflow = Settings({40, 1000});
    overflow.horizontalOverflow = HorizontalWrapMode::Overflow;
    generator.Populate("one two three", overflow);
    EXPECT_EQ(generator.LineCount(), 1);
}

TEST_F(TextLayout, AlignmentPlacesTheBlockAndLineSpacingSpreadsTheLines) {
    // Besides returning the corner, this leaves the generator filled with the given text, which
    // the reads after each call depend on.
    const auto firstGlyphTopLeft = [&](TextAnchor anchor, float spacing, const char* text) {
        TextGenerationSettings settings = Settings({300, 200});
        settings.textAnchor = anchor;
        settings.lineSpacing = spacing;
        generator.Populate(text, settings);
        return Vector2(generator.Vertices()[0].position);
    };
    const Vector2 left = firstGlyphTopLeft(TextAnchor::UpperLeft, 1, "H");
    const Vector2 right = firstGlyphTopLeft(TextAnchor::UpperRight, 1, "H");
    const Vector2 centre = firstGlyphTopLeft(TextAnchor::MiddleCenter, 1, "H");
    const Vector2 lower = firstGlyphTopLeft(TextAnchor::LowerLeft, 1, "H");
    // Measured on the fill for LowerLeft, the latest one; the glyph is the same "H" in all four.
    const float glyphWidth = generator.Vertices()[1].position.x - generator.Vertices()[0].position.x;
    EXPECT_NEAR(left.x, 0, 3);
    EXPECT_NEAR(right.x, 300 - glyphWidth, 4);
    EXPECT_NEAR(centre.x, 150 - glyphWidth / 2, 3);
    EXPECT_GT(left.y, centre.y);
    EXPECT_GT(centre.y, lower.y);
    // The top of the glyph less the height of its line should land near the bottom of the area,
    // 200 below the pivot.
    EXPECT_NEAR(lower.y - generator.Lines()[0].height, -200, 6);

    firstGlyphTopLeft(TextAnchor::UpperLeft, 1, "H\nH");
    // In "H\nH" the second letter is character 2, so its first vertex is 4 * 2 = 8, and the
    // difference is the distance between the lines.
    const float single = generator.Vertices()[0].position.y - generator.Vertices()[8].position.y;
    firstGlyphTopLeft(TextAnchor::UpperLeft, 2, "H\nH");
    const float doubled = generator.Vertices()[0].position.y - generator.Vertices()[8].position.y;
    EXPECT_NEAR(doubled, 2 * single, 1);

    // A height of 30 has room for one line at font size 20, so the other two are dropped.
    TextGenerationSettings truncated = Settings({300, 30});
    generator.Populate("one\ntwo\nthree", truncated);
    EXPECT_EQ(generator.LineCount(), 1);
}

TEST_F(TextLayout, GlyphsAreDrawnAtTheCanvasPixelSize) {
    TextGenerationSettings settings = Settings({1000, 1000});
    generator.Populate("H", settings);
    // Vertices 0 and 3 are the upper and lower left corners, so this is the glyph's height.
    // Doubling the scale should double it, give or take the rounding to whole pixels.
    const float small = generator.Vertices()[0].position.y - generator.Vertices()[3].position.y;
    settings.scaleFactor = 2;
    generator.Populate("H", settings);
    const float big = generator.Vertices()[0].position.y - generator.Vertices()[3].position.y;
    EXPECT_NEAR(big, 2 * small, 1);
    EXPECT_GT(settings.font->GetTexture()->Width(), 1);
}

TEST_F(TextLayout, ATextWhoseFontIsMissingSaysSoOnceAndDrawsNothing) {
    const Ref<Text> text = ChildWith<Text>(canvasObject, "Sign", {}, {300, 50});
    text->SetText("Hello");
    const ::Testing::LogCapture log;
    text->SetFontName("NoSuchFont");
    // Two frames are run so that an error repeated in each frame would show up as a second entry.
    Frame();
    Frame();
    EXPECT_THAT(log.Errors(), testing::ElementsAre(testing::HasSubstr("The text \"Sign\" has no font")));
    EXPECT_EQ(text->Mesh().CurrentVertCount(), 0);
    // No font has been set on these settings, so Populate must report failure.
    EXPECT_FALSE(generator.Populate("Hello", TextGenerationSettings{}));
}

} // namespace
} // namespace Engine::Testing
