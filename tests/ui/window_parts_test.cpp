/*
 * Runs small window components on live scene objects and checks the state they end in. Several
 * tests build their object inactive, fill the component's fields and only then activate it, so
 * that it starts with its settings in place. The layout and fading tests run one or two frames
 * before they read positions, anchors or alpha; the sprite list and code parameter tests read
 * their results at once.
 */
#include "ui/window_parts.h"
#include "engine/content/picture.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_fixture.h"
#include "ui/ui_scroller.h"

namespace Tarn::Framework::UI {
namespace {

using namespace Engine;
using Engine::Testing::Frame;
using Engine::Testing::UiTest;

class WindowParts : public UiTest {};

TEST_F(WindowParts, ASpriteListGivesTheLaterOfTwoEntriesOfOneName) {
    const auto picture = Make<Picture>(2, 2, Bytes(16, 0));
    const auto first = Make<Sprite>("a", picture, Rect{0, 0, 1, 1}, Vector2{});
    const auto later = Make<Sprite>("b", picture, Rect{1, 1, 1, 1}, Vector2{});
    const Ref<SceneObject> object = SceneObject::New("Sprites");
    object->SetActive(false);
    const Ref<UISpriteList> list = object->AddComponent<UISpriteList>();
    // Both entries are named "coin", so the lookup has to choose, and the one added last must win.
    // A name without an entry gives an empty reference.
    list->List.Add({"coin", first});
    list->List.Add({"coin", later});
    object->SetActive(true);
    EXPECT_EQ(list->GetSprite("coin"), later);
    EXPECT_FALSE(list->GetSprite("gem"));
}

TEST_F(WindowParts, TheCodeParametersFollowTheRegistryKeepingThoseThereAre) {
    const Ref<SceneObject> window = SceneObject::New("Window");
    const Ref<UIFacade> facade = window->AddComponent<UIFacade>();
    const Ref<UICodeGenerator> generator = window->AddComponent<UICodeGenerator>();
    LuaCodeParam button;
    button.luaUIElement = "Button";
    generator->listLuaCodes.Add(button);
    // The registry now has three elements against one code parameter. Align must append two that
    // hold "None" and leave the "Button" at index 0; once c and b are removed, it must cut the
    // list back to one.
    for (const char* name : {"a", "b", "c"}) facade->AddElement(window, UIElement::ElementType::TRANSFORM, name);
    generator->Align();
    ASSERT_EQ(generator->listLuaCodes.Count(), 3);
    EXPECT_EQ(generator->listLuaCodes[0].luaUIElement, "Button");
    EXPECT_EQ(generator->listLuaCodes[2].luaUIElement, "None");
    facade->RemoveElement("c");
    facade->RemoveElement("b");
    generator->Align();
    EXPECT_EQ(generator->listLuaCodes.Count(), 1);
    EXPECT_EQ(UICodeGenerator::LuaUIElements.Count(), 17);
}

TEST_F(WindowParts, SeparatorLinesSpreadEvenlyOverTheWidth) {
    const Ref<SceneObject> bar = Child(canvasObject, "Bar", {}, {100, 10});
    bar->SetActive(false);
    const Ref<SceneObject> line = Child(bar, "Line", {}, {1, 10});
    const Ref<UISeparateLineSort> sort = bar->AddComponent<UISeparateLineSort>();
    // Three lines cut the width of 100 into four gaps of 100 / (3 + 1) = 25, hence 25, 50 and 75.
    // The whole child list is compared, so a surplus line fails too.
    sort->count = 3;
    sort->lineTransform = line->GetTransform();
    bar->SetActive(true);
    Frame();
    std::vector<float> xs;
    for (const Ref<SceneObject>& child : bar->Children()) xs.push_back(child->GetTransform()->LocalPosition().x);
    EXPECT_EQ(xs, (std::vector<float>{25, 50, 75}));
}

TEST_F(WindowParts, ASafeAreaPanelFillsTheScreenOnItsFirstFrame) {
    const Ref<SceneObject> panel = Child(canvasObject, "Safe", {}, {100, 100});
    const Ref<SceneObject> full = Child(panel, "Full");
    panel->SetActive(false);
    const Ref<SafeAreaPanel> safe = panel->AddComponent<SafeAreaPanel>();
    // A null entry must not keep the panel from handling the entry behind it.
    safe->excludeTransform.Add(nullptr);
    safe->excludeTransform.Add(RectOf(*full));
    panel->SetActive(true);
    Frame();
    EXPECT_EQ(safe->curDeviceOrientation, DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(RectOf(*panel)->AnchorMin(), (Vector2{0, 0}));
    EXPECT_EQ(RectOf(*panel)->AnchorMax(), (Vector2{1, 1}));
    EXPECT_EQ(RectOf(*full)->LocalScale(), (Vector3{1, 1, 1}));
}

} // namespace
} // namespace Tarn::Framework::UI

namespace Tarn::Framework::UI {
namespace {

TEST_F(WindowParts, ACellFadesWithItsDistanceFromTheTopOfItsScrollView) {
    const Ref<SceneObject> view = Child(canvasObject, "View", {}, {200, 200});
    const Ref<ScrollRect> scroll = view->AddComponent<ScrollRect>();
    scroll->content = RectOf(*Child(view, "Content", {}, {200, 200}));
    const auto cell = [&](const std::string& name, float y) {
        const Ref<SceneObject> object = Child(scroll->content->Owner(), name, {0, y}, {200, 20});
        return object->AddComponent<UIScrollCellAlphaChange>();
    };
    // The view's top edge lies 100 above its centre, and alpha is 1 - distance / 200. The cell at
    // 90 is 10 below the edge and gets 0.95; the one at -50 is 150 below and gets 0.25. The one at
    // -300 would be 400 below, past the view's height, and keeps 1.
    const Ref<UIScrollCellAlphaChange> top = cell("Top", 90);
    const Ref<UIScrollCellAlphaChange> middle = cell("Middle", -50);
    const Ref<UIScrollCellAlphaChange> outside = cell("Outside", -300);
    Frame();
    Frame();
    EXPECT_EQ(RectOf(*view)->Pivot(), (Vector2{0.5F, 1}));
    EXPECT_NEAR(top->canvasGroup->alpha, 1 - 10.0F / 200, 1e-4);
    EXPECT_NEAR(middle->canvasGroup->alpha, 1 - 150.0F / 200, 1e-4);
    EXPECT_FLOAT_EQ(outside->canvasGroup->alpha, 1) << "outside the view it is left alone";
}

} // namespace
} // namespace Tarn::Framework::UI
