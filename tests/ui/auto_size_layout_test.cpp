/*
 * Checks components that react to a changed size: a bubble that follows its text, a chat box with
 * a width cap, a grid that picks its column count, and panels whose heights add up in a parent.
 * Apart from the bubble, the tests set a size delta and read the result without running a frame,
 * so the reaction has to happen inside that call.
 */
#include "ui/auto_size_layout.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/ui_fixture.h"

namespace Tarn::Framework::UI {
namespace {

using namespace Engine;
using Engine::Testing::Frame;
using Engine::Testing::UiTest;
using FitMode = ContentSizeFitter::FitMode;

class AutoSize : public UiTest {};

TEST_F(AutoSize, ABubbleTakesItsTextsPreferredSizeAndTheMargins) {
    const Ref<SceneObject> text = Child(canvasObject, "Text");
    const Ref<LayoutElement> element = text->AddComponent<LayoutElement>();
    element->preferredWidth = 200;
    element->preferredHeight = 40;
    const Ref<ContentSizeFitter> fitter = text->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    fitter->SetVerticalFit(FitMode::PreferredSize);
    const Ref<RectTransform> bubble = RectOf(*Child(canvasObject, "Bubble"));
    text->AddComponent<CopySize>()->needCopyRectTransform = bubble;
    // Starts the text off its preferred size, so the fitter has a change to make during the frame.
    // The bubble then gets 200 + 10 by 40 + 11.
    RectOf(*text)->SetSizeDelta({10, 10});
    Frame();
    EXPECT_EQ(bubble->SizeDelta(), (Vector2{210, 51}));
}

// fitted is the width given to the box, width the one it has to end up with.
struct ChatCase {
    float fitted;
    float width;
};

class ChatBox : public AutoSize, public testing::WithParamInterface<ChatCase> {};

TEST_P(ChatBox, IsNoWiderThanItsCapAndKeepsItsFitMode) {
    const Ref<SceneObject> box = Child(canvasObject, "Chat");
    const Ref<Custom_ContentSizeFilter> filter = box->AddComponent<Custom_ContentSizeFilter>();
    filter->useType = Custom_ContentSizeFilter::UseType::ChatBoxWidth;
    filter->SetHorizontalFit(FitMode::PreferredSize);
    int told = 0;
    filter->OnRectTransformDimensionsChangeAction = [&] { ++told; };
    RectOf(*box)->SetSizeDelta({GetParam().fitted, 30});
    EXPECT_EQ(RectOf(*box)->SizeDelta(), (Vector2{GetParam().width, 30}));
    EXPECT_EQ(filter->HorizontalFit(), FitMode::PreferredSize);
    EXPECT_GE(told, 1);
}

// One width above the cap and one below: 420 is cut to 350, 300 stays.
INSTANTIATE_TEST_SUITE_P(Widths, ChatBox, testing::Values(ChatCase{420, 350}, ChatCase{300, 300}));

TEST_F(AutoSize, ACityGridHasAColumnPerActiveIconUpToThree) {
    const Ref<SceneObject> list = Child(canvasObject, "Cities");
    list->SetActive(false);
    const Ref<GridLayoutGroup> grid = list->AddComponent<GridLayoutGroup>();
    const Ref<Custom_ContentSizeFilter> filter = list->AddComponent<Custom_ContentSizeFilter>();
    filter->useType = Custom_ContentSizeFilter::UseType::CityIconList;
    list->SetActive(true);
    std::vector<Ref<SceneObject>> icons;
    for (int i = 0; i < 7; ++i) icons.push_back(Child(list, "City" + std::to_string(i), {}, {20, 20}));
    for (int i = 2; i < 7; ++i) icons[static_cast<std::size_t>(i)]->SetActive(false);
    // The column count is worked out on a size change, so the later call uses a height of 92 to
    // cause a recount. Two active icons give 2 columns, seven give 3.
    RectOf(*list)->SetSizeDelta({90, 91});
    EXPECT_EQ(filter->GetActiveChildCount(), 2);
    EXPECT_EQ(grid->constraintCount, 2);
    for (const Ref<SceneObject>& icon : icons) icon->SetActive(true);
    RectOf(*list)->SetSizeDelta({90, 92});
    EXPECT_EQ(grid->constraintCount, 3);
}

TEST_F(AutoSize, ChildPanelsAddUpTheirRectanglesAndTheParentAddsUpThePanels) {
    const Ref<SceneObject> parent = Child(canvasObject, "Parent", {}, {300, 10});
    const Ref<UI_AutoCalculateBoundingBox> whole = parent->AddComponent<UI_AutoCalculateBoundingBox>();
    whole->BottomAlign = true;
    whole->StandardValue = {0, 100};

    const auto panel = [&](const std::string& name, std::vector<float> heights) {
        const Ref<SceneObject> object = Child(parent, name, {}, {300, 0});
        // Both lists are filled while the panel is inactive, so the component finds them complete
        // when it is enabled.
        object->SetActive(false);
        const Ref<UI_AutoCalculateBoundingBoxByChild> child =
            object->AddComponent<UI_AutoCalculateBoundingBoxByChild>();
        child->V_Boder = 10;
        child->CellSpace = 4;
        for (const float height : heights) child->needCalcRectList.Add(RectOf(*Child(object, "R", {}, {300, height})));
        const Ref<Custom_ContentSizeFilter> fitter = Child(object, "Text")->AddComponent<Custom_ContentSizeFilter>();
        child->changesRectList.Add(fitter);
        object->SetActive(true);
        return std::pair{child, fitter};
    };
    const auto [first, firstText] = panel("First", {30, 40, 50});
    const auto [second, secondText] = panel("Second", {20});
    second->StandardValue = {0, 60};

    RectOf(*firstText->Owner())->SetSizeDelta({50, 50});
    // 30 + 40 + 50 is 120, two gaps of 4 add 8, and a border of 10 at both ends adds 20: 148.
    EXPECT_FLOAT_EQ(first->rectTransform->SizeDelta().y, 148);
    RectOf(*secondText->Owner())->SetSizeDelta({50, 50});
    // 20 + 2 * 10 is only 40, which StandardValue.y raises to 60.
    EXPECT_FLOAT_EQ(second->rectTransform->SizeDelta().y, 60);
    EXPECT_FLOAT_EQ(whole->rectTransform->SizeDelta().y, 208);
    // The parent's height is 148 + 60 = 208, and BottomAlign moves it by what exceeds its
    // StandardValue.y: 208 - 100.
    EXPECT_FLOAT_EQ(whole->rectTransform->AnchoredPosition().y, 108);

    // The same size again changes nothing.
    whole->rectTransform->SetAnchoredPosition({0, 0});
    // A recalculation that went through to the parent would set its position back to 108.
    first->OnRectTransformDimensionsChanges();
    EXPECT_FLOAT_EQ(whole->rectTransform->AnchoredPosition().y, 0);

    const Ref<SceneObject> text = secondText->Owner();
    // The text is moved out of the panel first so that it outlives it. The destroyed panel must
    // have taken its callback off, or a later resize would call into it.
    text->GetTransform()->SetParent(parent->GetTransform());
    DestroyImmediate(second->Owner());
    EXPECT_EQ(whole->cacheChildSize.size(), 1U);
    EXPECT_FALSE(secondText->OnRectTransformDimensionsChangeAction);
}

} // namespace
} // namespace Tarn::Framework::UI
