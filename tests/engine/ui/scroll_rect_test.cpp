/*
 * Drives a scroll rectangle with posted pointer and wheel events and checks where its content ends
 * up. The fixture builds the view and its content anew for each test, Drag turns a distance into a
 * press, a run of moves and, if asked, a release, and Y reads the outcome. Reported changes gather
 * in positions as normalized heights, which fall from 1 towards 0 as Y rises from 0 to 800.
 */
#include "engine/ui/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "ui_fixture.h"

namespace Engine::Testing {
namespace {

/// A vertical list: a 200 × 200 view over content 1000 high, its top at the view's top.
class ScrollView : public UiTest {
protected:
    void SetUp() override {
        // The base runs first, because it makes the canvas object that the view is parented to.
        UiTest::SetUp();
        const Ref<SceneObject> view = Child(canvasObject, "View", {}, {200, 200});
        view->AddComponent<UiImage>();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = Child(view, "Content", {}, {200, 1000})->GetTransform().As<RectTransform>();
        // Both anchors lie on the view's top edge and span its width, so the size delta {0, 1000}
        // means as wide as the view and 1000 high. With the pivot at the top, a y of 0 lines up
        // the two tops.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5F, 1});
        content->SetSizeDelta({0, 1000});
        content->SetAnchoredPosition({});
        scroll->content = content;
        scroll->onValueChanged += [this](Vector2 position) { positions.push_back(position.y); };
        Frame();
    }

    float Y() const { return content->AnchoredPosition().y; }

    /// Drags from the centre of the view by `distance` in steps of `step` pixels a frame.
    void Drag(float distance, float step, bool release = true) {
        Vector2 at = AtCentre({});
        Press(at);
        // The step's sign alone sets the direction and the distance counts only by its size. A
        // step of 0 would never end the loop.
        for (float moved = 0; std::abs(moved) < std::abs(distance); moved += step) {
            at.y += step;
            MoveTo(at);
        }
        if (release) Release(at);
    }

    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
    std::vector<float> positions;
};

TEST_F(ScrollView, ADragMovesTheContentWithThePointerAndItGlidesOnAfterTheRelease) {
    Drag(100, 10, false);
    // The content follows from where the pointer passed the drag threshold.
    EXPECT_NEAR(Y(), 90, 0.01F);
    Release(AtCentre({0, 100}));
    const float released = Y();
    EXPECT_GT(scroll->Velocity().y, 0);
    ::Testing::StepFrames(10);
    EXPECT_GT(Y(), released);
    ::Testing::StepFrames(600);
    EXPECT_EQ(scroll->Velocity().y, 0);
    const float stopped = Y();
    ::Testing::StepFrames(10);
    EXPECT_EQ(Y(), stopped);
    EXPECT_FALSE(positions.empty());
    EXPECT_GT(positions.front(), positions.back());
}

TEST_F(ScrollView, ContentDraggedPastItsEdgeFollowsLessAndSpringsBack) {
    Drag(-100, -10);
    EXPECT_LT(Y(), 0);
    EXPECT_GT(Y(), -100);
    ::Testing::StepFrames(120);
    EXPECT_NEAR(Y(), 0, 0.01F);
    EXPECT_EQ(scroll->Velocity(), Vector2{});
}

TEST_F(ScrollView, ClampedContentStopsAtItsEdge) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Without inertia the content stays where the drag leaves it, so the edge can be read at once.
    scroll->inertia = false;
    Drag(-100, -10);
    EXPECT_EQ(Y(), 0);
    Drag(2000, 50);
    // The pointer travels 2000, but the content has only 1000 - 200 = 800 to give.
    EXPECT_NEAR(Y(), 800, 0.01F);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4F);
}

TEST_F(ScrollView, TheWheelScrollsWhereTheMouseIs) {
    scroll->scrollSensitivity = 30;
    Post(InputEvent::Kind::MouseMove, AtCentre({}));
    Post(InputEvent::Kind::Wheel, AtCentre({}), -2);
    Frame();
    EXPECT_NEAR(Y(), 60, 0.01F);
    // The view reaches 100 from the centre, so 300 is outside it and the earlier 2 * 30 = 60 must
    // stand.
    Post(InputEvent::Kind::MouseMove, AtCentre({300, 0}));
    Post(InputEvent::Kind::Wheel, AtCentre({300, 0}), -2);
    Frame();
    EXPECT_NEAR(Y(), 60, 0.01F);
}

TEST_F(ScrollView, TheNormalizedPositionRunsFromTheBottomToTheTop) {
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(Y(), 800);
    scroll->SetVerticalNormalizedPosition(0.5F);
    EXPECT_FLOAT_EQ(Y(), 400);
}

TEST_F(ScrollView, ARowScrolledOutOfTheViewIsNeitherDrawnNorHit) {
    // The content's centre is 500 below its top, so the row's middle is 500 - 450 = 50 below it,
    // which is 50 above the view's centre.
    const Ref<UiImage> row = ChildWith<UiImage>(content->Owner(), "Row", {0, 450}, {200, 100});
    Frame();
    PointerEventData data;
    data.position = AtCentre({0, 50});
    std::vector<RaycastResult> hits;
    events->RaycastAll(data, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject, row->Owner());

    content->SetAnchoredPosition({0, 400});
    Frame();
    events->RaycastAll(data, hits);
    // The view's own image still lies under the point, so a hit remains to compare.
    ASSERT_FALSE(hits.empty());
    EXPECT_NE(hits.front().gameObject, row->Owner());
}

} // namespace
} // namespace Engine::Testing
