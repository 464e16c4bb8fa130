#include "engine/ui/gesture_view.h"

#include "engine/input/gesture_recognizer.h"
#include "engine/input/motion_gestures.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "ui_fixture.h"

namespace Engine::Testing {
namespace {

using Kind = InputEvent::Kind;

class GestureView : public UiTest {};

TEST_F(GestureView, APointIsInTheViewWhereTheObjectIsFrontMostOrNothingIsFound) {
    // The view covers the left half; an image lies over its top left corner, and a plain rectangle over its bottom.
    const Ref<SceneObject> view = Child(canvasObject, "View", {-200, 0}, {400, 600});
    const Ref<UiImage> inside = ChildWith<UiImage>(view, "Inside", {0, 0}, {50, 50});
    ChildWith<UiImage>(canvasObject, "Cover", {-350, 250}, {100, 100});
    Child(canvasObject, "Plain", {-200, -250}, {400, 100});
    const Ref<RectTransform> rect = RectOf(*view);
    Frame(); // the canvas fits the screen
    struct Case {
        Vector2 point;
        bool inView;
    } const cases[] = {
        {{200, 300}, true},  // on the view's own image child
        {{300, 400}, true},  // nothing is found there
        {{600, 300}, false}, // beside the view
        {{40, 560}, false},  // under the image that covers it
        {{200, 20}, true},   // under a rectangle that nothing draws
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsInGestureView(*rect, c.point), c.inView) << c.point.x << ", " << c.point.y;
    }
    EXPECT_TRUE(inside);
    view->SetActive(false);
    EXPECT_FALSE(IsInGestureView(*rect, {300, 400})) << "an inactive view";
}

TEST_F(GestureView, APanStartsOnlyInItsViewAndNotAfterTheViewIsGone) {
    const Ref<SceneObject> view = Child(canvasObject, "View", {-200, 0}, {400, 600});
    const Ref<PanRecognizer> pan = Make<PanRecognizer>();
    pan->SetArea(GestureViewOf(RectOf(*view)));
    GestureManager::Register(pan);
    int began = 0;
    pan->StateChanged() +=
        [&](const Ref<GestureRecognizer>& changed) { began += changed->State() == GestureState::Began; };
    const auto drag = [](Vector2 from) {
        Input::Post({Kind::FingerDown, 1, from});
        Frame();
        Input::Post({Kind::FingerMove, 1, from + Vector2{30, 0}});
        Frame();
        Input::Post({Kind::FingerUp, 1, from + Vector2{30, 0}});
        Frame();
        Frame();
    };
    drag({600, 300});
    EXPECT_EQ(began, 0);
    drag({100, 300});
    EXPECT_EQ(began, 1);
    DestroyImmediate(view);
    drag({100, 300});
    EXPECT_EQ(began, 1);
    GestureManager::Unregister(pan);
}

TEST_F(GestureView, EachTouchIsMarkedWhileTheMarkersAreOn) {
    Input::Post({Kind::FingerDown, 1, {100, 100}});
    Input::Post({Kind::FingerDown, 2, {300, 200}});
    Frame();
    EXPECT_EQ(Gui::DrawsThisFrame(), 0) << "off unless switched on";
    GestureManager::SetShowTouchMarkers(true);
    Frame();
    EXPECT_EQ(Gui::DrawsThisFrame(), 2);
    GestureManager::SetShowTouchMarkers(false);
    Frame();
    EXPECT_EQ(Gui::DrawsThisFrame(), 0);
}

} // namespace
} // namespace Engine::Testing
