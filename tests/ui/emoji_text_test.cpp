#include "ui/emoji_text.h"
#include "asset/asset_fixture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_fixture.h"
#include "engine/ui/vertex_helper.h"
#include "support/log_capture.h"

#include <cmath>

namespace Tarn::Framework::UI {
namespace {

using namespace Engine;
using Engine::Testing::Frame;
using Engine::Testing::UiTest;

/// An emoji text whose mesh a test can build.
class ProbeText final : public EmojiText {
public:
    using EmojiText::OnPopulateMesh;
};

/// Emoji texts on the test canvas, with the emoji table packed as the asset manager's content.
class EmojiTexts : public UiTest {
protected:
    static constexpr const char* kTable =
        "id\ttag\tname\tx\ty\tsize\n"
        "1\t[b]\tball\t0.5\t0.25\t0.125\n"
        "2\t[7]\tseven\t0\t0\t0.25\n";

    void Start(const std::string& table = kTable) {
        if (!table.empty()) package.Write("Bundles/emoji/Other/TextAsset/Emoji/emoji_txt.txt", table);
        package.Start();
    }

    Ref<ProbeText> Make(const std::string& text, Vector2 size = {400, 100}, Vector2 at = {}) {
        const Ref<SceneObject> object = Child(canvasObject, "Emoji", at, size);
        const Ref<ProbeText> emoji = object->AddComponent<ProbeText>();
        emoji->SetFontSize(20);
        emoji->SetText(text);
        Frame();
        return emoji;
    }

    /// The mesh that the text builds now, and the generator's vertices of that build.
    std::vector<UiVertex> Build(ProbeText& text) {
        VertexHelper mesh;
        text.OnPopulateMesh(mesh);
        return mesh.Vertices();
    }

    ::Testing::AssetPackage package;
};

TEST_F(EmojiTexts, ATagOfTheTableBecomesOneSquareAndTheLineClosesUpBehindIt) {
    Start();
    const Ref<ProbeText> text = Make("a[b]c");
    const std::vector<UiVertex> mesh = Build(*text);
    const std::vector<UiVertex>& glyphs = text->cachedTextGenerator().Vertices();
    ASSERT_EQ(mesh.size(), 12U); // a, the square, c

    // The square stands on the left edge of the tag's first glyph, as wide as it is high.
    const UiVertex& bottomLeft = mesh[4];
    const UiVertex& topRight = mesh[6];
    EXPECT_FLOAT_EQ(bottomLeft.position.x, glyphs[4].position.x);
    EXPECT_FLOAT_EQ(topRight.position.x - bottomLeft.position.x, topRight.position.y - bottomLeft.position.y);
    EXPECT_GT(topRight.position.x - bottomLeft.position.x, 5);

    // c keeps the distance it had from the tag's closing bracket.
    const float gapBefore = glyphs[16].position.x - glyphs[13].position.x;
    EXPECT_FLOAT_EQ(mesh[8].position.x - topRight.position.x, gapBefore);

    // The square shows the table's picture, inset by a sixty-fourth of its size.
    const float e = 0.125F / 64;
    EXPECT_FLOAT_EQ(bottomLeft.uv1.x, 0.5F + e);
    EXPECT_FLOAT_EQ(bottomLeft.uv1.y, 0.25F + e);
    EXPECT_FLOAT_EQ(topRight.uv1.x, 0.625F - e);
    EXPECT_FLOAT_EQ(topRight.uv1.y, 0.375F - e);
}

TEST_F(EmojiTexts, UnknownTagsTextsWithoutRichTextAndTextsOffThePixelGridShowTagsAsText) {
    Start();
    EXPECT_EQ(Build(*Make("a[x]c")).size(), 20U);
    const Ref<ProbeText> plain = Make("a[b]c");
    plain->SetSupportRichText(false);
    EXPECT_EQ(Build(*plain).size(), 20U);
    EXPECT_EQ(Build(*Make("a[b]c", {400, 100}, {0.25F, 0})).size(), 20U);
}

TEST_F(EmojiTexts, ALinkLosesItsMarkupAndCoversItsCharactersTheSameAtEveryBuild) {
    Start();
    const Ref<ProbeText> text = Make("abcd<a href=shop>12345678</a>xyz");
    EXPECT_EQ(text->GetText(), "abcd12345678xyz");
    EXPECT_EQ(text->RichText(), "abcd<a href=shop>12345678</a>xyz");
    ASSERT_EQ(text->HrefInfos().size(), 1U);
    EXPECT_EQ(text->HrefInfos()[0].startIndex, 16);
    EXPECT_EQ(text->HrefInfos()[0].endIndex, 47);
    EXPECT_EQ(text->HrefInfos()[0].href, "shop");

    Build(*text);
    const std::vector<Rect> first = text->HrefInfos()[0].boxes;
    Build(*text);
    ASSERT_EQ(first.size(), 1U);
    EXPECT_EQ(text->HrefInfos()[0].boxes, first);
}

TEST_F(EmojiTexts, AClickInAnyBoxOfAWrappedLinkGivesItsTarget) {
    Start();
    const Ref<ProbeText> text = Make("[b] go to <a href=shop-42>the shop of the harbour</a> now", {150, 100});
    std::vector<std::string> clicked;
    text->onHrefClick() += [&](const std::string& href) { clicked.push_back(href); };
    Frame();
    const std::vector<Rect>& boxes = text->HrefInfos()[0].boxes;
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(text->HrefInfos()[0].startIndex, 4 * 10 - 8);
    for (const Rect& box : boxes) {
        // Local space is measured from the rectangle's pivot, which sits at the screen's centre.
        Click(AtCentre(box.Center()));
    }
    Click(AtCentre({-70, 45}));
    EXPECT_EQ(clicked, (std::vector<std::string>{"shop-42", "shop-42"}));
}

TEST_F(EmojiTexts, AMissingTableIsLoggedOnceAndTagsShowAsText) {
    Start("");
    ::Testing::LogCapture log;
    const Ref<ProbeText> first = Make("a[b]c");
    const Ref<ProbeText> second = Make("[7][b]");
    EXPECT_EQ(Build(*first).size(), 20U);
    EXPECT_EQ(log.Warnings().size(), 1U);
    ASSERT_TRUE(EmojiText::EmojiIndex);
    EXPECT_TRUE(EmojiText::EmojiIndex->empty());
}

TEST_F(EmojiTexts, AMalformedTableIsLoggedOnceAndKeepsItsGoodLines) {
    Start(
        "header\n"
        "1\t[b]\tball\t0.5\t0.25\t0.125\n"
        "2\t[s]\tshort\t0.5\n"
        "3\t[n]\tnumber\tx\t0\t0.1\n"
        "\n"
        "4\t[b]\tagain\t0\t0\t0.1\n"
        "5\tplain\tnot a tag\t0\t0\t0.1\n"
        "6\t[k]\tkept\t0.1\t0.2\t0.3\r\n");
    ::Testing::LogCapture log;
    Make("[b]");
    Make("[k]");
    EXPECT_THAT(log.Warnings(), testing::ElementsAre(testing::HasSubstr("has 4 bad lines, the first at line 3")));
    ASSERT_TRUE(EmojiText::EmojiIndex);
    EXPECT_EQ(EmojiText::EmojiIndex->size(), 2U);
    EXPECT_FLOAT_EQ(EmojiText::EmojiIndex->at("[b]").x, 0.5F);
    EXPECT_FLOAT_EQ(EmojiText::EmojiIndex->at("[k]").size, 0.3F);
}

TEST_F(EmojiTexts, ClearingTheTextClearsItsLinks) {
    Start();
    const Ref<ProbeText> text = Make("<a href=a>x</a>");
    text->SetText("");
    EXPECT_EQ(text->GetText(), "");
    EXPECT_TRUE(text->HrefInfos().empty());
}

// A link that starts inside an emoji's tag is moved in front of the first vertex by the emoji before it: it starts at
// the emoji then, and has no box when it ended inside the tag too.
TEST_F(EmojiTexts, ALinkThatStartsInsideAnEmojisTagBuildsWithoutAnError) {
    Start();
    struct Case {
        const char* text;
        std::size_t boxes;
    };
    for (const Case& c : {Case{"[<a href=x>b</a>]", 0}, Case{"[<a href=x>b]c</a>", 1}}) {
        const ::Testing::LogCapture log;
        const Ref<ProbeText> text = Make(c.text);
        ASSERT_NO_THROW(Build(*text)) << c.text;
        ASSERT_EQ(text->HrefInfos().size(), 1U);
        EXPECT_EQ(text->HrefInfos()[0].boxes.size(), c.boxes) << c.text;
        EXPECT_THAT(log.Errors(), testing::IsEmpty()) << c.text;
    }
}

} // namespace
} // namespace Tarn::Framework::UI
