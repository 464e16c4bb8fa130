/*
 * Checks a list that comes to rest with one element in the middle of its view. The scroller works
 * on the scroll rectangle's content: raising the content by one step brings the next element to
 * the middle, so element i is centred when Risen is i * 50. UpdateChildren reads the elements and
 * sets the first focus, so each test calls it before anything else is asked of the scroller. Focus
 * changes and clicks are collected in two lists in the order they are reported.
 */
#include "engine/ui/vertical_scroller.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "ui_fixture.h"

namespace Engine::Testing {
namespace {

/// A view 200 high in the middle of the screen over five elements 50 high, one step apart.
class VerticalScrollerTest : public UiTest {
protected:
    static constexpr float kStep = 50;

    void SetUp() override {
        UiTest::SetUp();
        const Ref<SceneObject> view = Child(canvasObject, "View", {}, {200, 200});
        view->AddComponent<UiImage>();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = Child(view, "Content")->GetTransform().As<RectTransform>();
        scroll->content = content;
        // All five start at the same place; spreading them out is left to UpdateChildren. At 45
        // high and 50 apart they leave gaps of 5.
        for (int i = 0; i < 5; ++i) ChildWith<UiImage>(content->Owner(), "Element" + std::to_string(i), {}, {180, 45});
        scroller = view->AddComponent<VerticalScroller>();
        scroller->elementSpacing = kStep;
        // Attached before any UpdateChildren, so that the first focus is recorded as well.
        scroller->onFocusChanged += [this](int index) { focused.push_back(index); };
        scroller->onElementClick += [this](int index) { clicked.push_back(index); };
    }

    /// Drags from the middle of the view by `distance` pixels, 10 a frame, and lets go.
    void Drag(float distance) {
        Vector2 at = AtCentre({});
        Press(at);
        // The direction comes from the sign of the distance. A distance of 0 makes no move at all
        // and leaves a press and a release.
        const float step = distance > 0 ? 10 : -10;
        for (float moved = 0; std::abs(moved) < std::abs(distance); moved += step) {
            at.y += step;
            MoveTo(at);
        }
        Release(at);
    }

    float Risen() const { return content->AnchoredPosition().y; }

    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
    Ref<VerticalScroller> scroller;
    std::vector<int> focused;
    std::vector<int> clicked;
};

TEST_F(VerticalScrollerTest, ReadingTheChildrenPutsTheAskedElementInTheMiddleAndReportsIt) {
    // An inactive element is not counted, which leaves four with indices 0 to 3.
    content->Owner()->FindChild("Element4")->SetActive(false);
    scroller->UpdateChildren(2);
    EXPECT_EQ(scroller->Count(), 4);
    EXPECT_EQ(Risen(), 2 * kStep);
    EXPECT_EQ(scroller->FocusedIndex(), 2);
    EXPECT_EQ(focused, (std::vector<int>{2}));
    Frame();
    // The middle element is under the middle of the screen.
    const Ref<SceneObject> middle = content->Owner()->FindChild("Element2");
    EXPECT_TRUE(RectangleContainsScreenPoint(*RectOf(*middle), AtCentre({}), nullptr));

    // An index past the end is brought back to the last element, here 3, instead of being rejected
    // as Focus does.
    scroller->UpdateChildren(9);
    EXPECT_EQ(scroller->FocusedIndex(), 3);
    EXPECT_EQ(Risen(), 3 * kStep);
}

TEST_F(VerticalScrollerTest, ALetGoDragComesToRestWithTheNearestElementInTheMiddle) {
    scroller->UpdateChildren(0);
    Frame();
    Drag(70);
    ::Testing::StepFrames(120);
    EXPECT_EQ(scroll->Velocity(), (Vector2{}));
    const float rest = Risen();
    // The glide after the release decides how far the list runs, so the test asks only for an
    // exact multiple of the step, and for the focus to match it.
    EXPECT_EQ(std::fmod(rest, kStep), 0) << rest;
    EXPECT_EQ(scroller->FocusedIndex(), static_cast<int>(rest / kStep));
    EXPECT_GE(scroller->FocusedIndex(), 1);
    EXPECT_EQ(focused.back(), scroller->FocusedIndex());
    // A focus is reported only when it changes, so no two neighbours in the list are equal.
    for (std::size_t i = 1; i < focused.size(); ++i) EXPECT_NE(focused[i], focused[i - 1]);

    // Past the last element it comes back to the last.
    Drag(600);
    ::Testing::StepFrames(240);
    EXPECT_EQ(Risen(), 4 * kStep);
    EXPECT_EQ(scroller->FocusedIndex(), 4);
}

TEST_F(VerticalScrollerTest, FocusGlidesToAnElementAndRejectsOneBeyondThem) {
    scroller->UpdateChildren(0);
    scroller->Focus(3);
    ::Testing::StepFrames(120);
    EXPECT_EQ(Risen(), 3 * kStep);
    EXPECT_EQ(focused.back(), 3);
    // With five elements the last index is 4, so 5 is the first one beyond them.
    EXPECT_THROW(scroller->Focus(5), IndexError);
    EXPECT_THROW(scroller->Focus(-1), IndexError);
}

TEST_F(VerticalScrollerTest, AClickOnAnElementReportsItsIndexAndADragReportsNone) {
    scroller->UpdateChildren(1);
    Frame();
    // Indices grow downwards. With element 1 in the middle, one step above it is element 0.
    Click(AtCentre({0, kStep})); // the element above the middle one
    EXPECT_EQ(clicked, (std::vector<int>{0}));
    // This also presses and releases over the list, but the movement in between makes it a drag,
    // so the list of clicks must stay as it was.
    Drag(40);
    EXPECT_EQ(clicked, (std::vector<int>{0}));
}

} // namespace
} // namespace Engine::Testing
