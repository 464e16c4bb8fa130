/*
 * Checks animations of interface elements: moving an element to a position and typing out a text.
 * The first test calls the text-cutting functions directly and needs no canvas. The others start a
 * tween, run one frame that does not advance it, then step a known time and compare the element
 * and the completion callback with what that time should give.
 */
#include "engine/ui/ui_tweens.h"
#include "ui_fixture.h"

namespace Engine::Testing {
namespace {

// With rich text, shown counts only visible characters and leaves out the tags; without it, the
// tags count like any other text.
struct TypedCase {
    const char* text;
    int shown;
    bool richText;
    const char* expected;
};

TEST(UiTweensTyping, ShowsWholeCharactersAndWellFormedMarkupAtEveryCut) {
    // A cut inside markup closes the open tags, innermost first, and a tag with nothing shown in
    // it yet is left out. The "<" in "1 < 2 > 0" opens no tag, so it counts as a character.
    const TypedCase cases[] = {
        {"abc", 0, true, ""},
        {"abc", 2, true, "ab"},
        {"h\xC3\xA9llo", 2, true, "h\xC3\xA9"},
        {"a<b>bc</b>d", 1, true, "a"},
        {"a<b>bc</b>d", 2, true, "a<b>b</b>"},
        {"a<b>bc</b>d", 3, true, "a<b>bc</b>"},
        {"a<b>bc</b>d", 4, true, "a<b>bc</b>d"},
        {"<color=#ff0000>x<i>yz</i></color>", 2, true, "<color=#ff0000>x<i>y</i></color>"},
        {"a<b>b", 2, false, "a<"},
        {"1 < 2 > 0", 3, true, "1 <"},
    };
    for (const TypedCase& c : cases) {
        EXPECT_EQ(UiTweens::TypedPrefix(c.text, c.shown, c.richText), c.expected) << c.text << " " << c.shown;
    }
    EXPECT_EQ(UiTweens::TypedLength("a<b>bc</b>d", true), 4);
    // As plain text every character of the tags counts too: 1 + 3 + 2 + 4 + 1 = 11.
    EXPECT_EQ(UiTweens::TypedLength("a<b>bc</b>d", false), 11);
    EXPECT_EQ(UiTweens::TypedLength("h\xC3\xA9llo", true), 5);
}

class UiTweensTest : public UiTest {};

TEST_F(UiTweensTest, AnAnchoredMoveRunsOverItsFramesAndCompletesOnce) {
    const Ref<RectTransform> rect = Child(canvasObject, "Moved", {10, 20})->GetTransform().As<RectTransform>();
    int completed = 0;
    UiTweens::AnchorPos(rect, {110, 20}, 1)->OnComplete([&] { ++completed; });
    Frame(); // a tween steps from the frame after the one that made it
    ::Testing::StepFrames(30);
    // Half of the second has passed, so x is halfway from 10 to 110.
    EXPECT_NEAR(rect->AnchoredPosition().x, 60, 0.5F);
    EXPECT_EQ(completed, 0);
    ::Testing::StepFrames(40);
    // Compared exactly: the tween must finish on the target itself, and the frames stepped beyond
    // its end must neither move it nor call back again.
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{110, 20}));
    EXPECT_EQ(completed, 1);
}

TEST_F(UiTweensTest, TypingFillsTheTextAtAnEvenRateAndEndsWithTheGivenText) {
    const Ref<Text> text = ChildWith<Text>(canvasObject, "Typed");
    text->SetText("old");
    bool completed = false;
    UiTweens::Type(text, "<b>four</b>", 0.4F)->OnComplete([&] { completed = true; });
    Frame();
    ::Testing::StepFrames(1, 0.2F);
    // Four characters in 0.4 seconds make one every 0.1, so two are shown after 0.2, with the tag
    // closed behind them.
    EXPECT_EQ(text->GetText(), "<b>fo</b>");
    EXPECT_FALSE(completed);
    ::Testing::StepFrames(1, 0.2F);
    EXPECT_EQ(text->GetText(), "<b>four</b>");
    EXPECT_TRUE(completed);
}

TEST_F(UiTweensTest, ATweenWhoseElementIsDestroyedEndsWithoutItsCallback) {
    const Ref<SceneObject> moved = Child(canvasObject, "Moved");
    bool completed = false;
    UiTweens::AnchorPos(moved->GetTransform().As<RectTransform>(), {100, 0}, 0.5F)->OnComplete([&] {
        completed = true;
    });
    Frame();
    // Destroyed while the tween is under way. The 60 frames that follow outlast its half second,
    // so a callback still pending would have run by then.
    DestroyImmediate(moved);
    ::Testing::StepFrames(60);
    EXPECT_FALSE(completed);
}

} // namespace
} // namespace Engine::Testing
