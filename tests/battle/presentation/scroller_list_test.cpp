/*
 * Tests a scrolling text list by real layout and clicks, and a finger guide by the time it takes
 * along its path. TextList builds the view, its scrolling content and an inactive entry template,
 * and its actions store reported indices in two vectors. Tests add texts, move the focus and
 * compare the vectors in order. The guide tests step frames of chosen length and compare
 * positions, then check that its button ends a pause.
 */
#include "battle/presentation/scroller_list.h"
#include "battle/battle_scene.h"
#include "battle/presentation/guide_mask.h"
#include "battle/presentation/interface_scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector2;

/// A text list on a view of 200 × 150 in the middle of the screen; its entries are 50 high.
class TextList : public Testing::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        const Ref<SceneObject> view = Child(canvasObject, "View", {}, {200, 150});
        view->AddComponent<Engine::UiImage>();
        view->AddComponent<Engine::RectMask2D>();
        const Ref<Engine::ScrollRect> scroll = view->AddComponent<Engine::ScrollRect>();
        scroll->horizontal = false;
        scroll->content = Child(view, "Content")->GetTransform().As<Engine::RectTransform>();
        const Ref<Engine::VerticalScroller> scroller = view->AddComponent<Engine::VerticalScroller>();

        entry = SceneObject::NewTemplate("Entry");
        entry->AddComponent<Engine::RectTransform>()->SetSizeDelta({180, 50});
        const Ref<SceneObject> label = SceneObject::NewTemplate("Label");
        label->AddComponent<Engine::RectTransform>()->SetSizeDelta({160, 40});
        label->AddComponent<Engine::Text>();
        label->GetTransform()->SetParent(entry->GetTransform(), false);
        // The template is inactive, so adding an entry has to switch its copy on; the first test
        // checks that.
        entry->SetActive(false);

        list = view->AddComponent<ScrollerList>();
        list->uiVerticalScroller = scroller;
        list->content = scroll->content;
        list->elementPrefab = entry->GetTransform();
        list->OnElementClickAction = [this](int index) { clicks.push_back(index); };
        list->OnElementFocusAction = [this](int index) { focuses.push_back(index); };
    }
    void TearDown() override { Engine::DestroyImmediate(entry); }

    // Relies on the content's children being in the order the entries were added; the index must
    // be that of an added entry.
    std::string TextOf(int index) const {
        return list->content->Owner()
            ->Children()[static_cast<std::size_t>(index)]
            ->GetComponentInChildren<Engine::Text>()
            ->GetText();
    }

    Ref<SceneObject> entry;
    Ref<ScrollerList> list;
    std::vector<int> clicks;
    std::vector<int> focuses;
};

TEST_F(TextList, EntriesShowTheirTextsAndReportClicksAndFocusByIndex) {
    for (const char* text : {"first", "second", "third"}) list->Add(text);
    EXPECT_EQ(TextOf(0), "first");
    EXPECT_EQ(TextOf(2), "third");
    EXPECT_TRUE(list->content->Owner()->Children()[1]->ActiveSelf());

    list->UpdateLayout(1);
    EXPECT_EQ(focuses, (std::vector<int>{1}));
    Engine::Testing::Frame();
    // Entry 1 is centred by now, so entry 0 covers y from 25 to 75, which is still inside the
    // view's half height of 75.
    Click(AtCentre({0, 50})); // the entry above the focused one
    EXPECT_EQ(clicks, (std::vector<int>{0}));

    list->uiVerticalScroller->Focus(2);
    ::Testing::StepFrames(60);
    // Sixty frames let the scroll settle; index 2 is reported once, not on each frame of the
    // movement.
    EXPECT_EQ(focuses, (std::vector<int>{1, 2}));
}

TEST_F(TextList, WithoutActionsTheReportsGoNowhere) {
    list->OnElementClickAction = nullptr;
    list->OnElementFocusAction = nullptr;
    list->Add("only");
    list->UpdateLayout(0);
    list->OnElementClick(0);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(focuses.empty());
}

TEST_F(TextList, AnEntryTemplateWithoutAText) {
    const Ref<SceneObject> bare = SceneObject::NewTemplate("Bare");
    bare->AddComponent<Engine::RectTransform>();
    list->elementPrefab = bare->GetTransform();
    EXPECT_THROW(list->Add("lost"), Engine::NullReferenceError);
    Engine::DestroyImmediate(bare);
}

TEST(FingerGuide, MovesFromRightOfItsTargetThroughItAndOnInFourSecondsWithoutEnd) {
    const Ref<SceneObject> target = SceneObject::New("Target");
    target->GetTransform()->SetPosition({1, 2, 3});
    const Ref<SceneObject> finger = SceneObject::New("Finger");
    finger->AddComponent<FingerGuide>()->target = target->GetTransform();
    ::Testing::StepFrames(1);
    // The path starts at the target plus (2, 0.5, 0) and ends at the target plus (8, -0.5, 0).
    EXPECT_EQ(finger->GetTransform()->Position(), (Engine::Vector3{3, 2.5F, 3}));
    // The path is 2.06 + 8.02 long: the target is passed a fifth of the way.
    const float toTarget = std::hypot(2.0F, 0.5F) / (std::hypot(2.0F, 0.5F) + std::hypot(8.0F, 0.5F));
    ::Testing::StepFrames(1, FingerGuide::kLoopSeconds * toTarget);
    // Speed is even over the whole path, so the target is met after about 4 × 0.205 = 0.82 s.
    EXPECT_NEAR(glm::distance(finger->GetTransform()->Position(), Engine::Vector3{1, 2, 3}), 0, 1e-3F);
    ::Testing::StepFrames(1, FingerGuide::kLoopSeconds * (1 - toTarget) - 1e-3F);
    EXPECT_NEAR(glm::distance(finger->GetTransform()->Position(), Engine::Vector3{9, 1.5F, 3}), 0, 1e-2F);
    ::Testing::StepFrames(1, 2e-3F);
    // The step before stopped 1 ms short of the end; 2 ms more pass it, and the finger is back at
    // the start, having moved on by about 0.0025 units, well within the tolerance.
    EXPECT_LT(glm::distance(finger->GetTransform()->Position(), Engine::Vector3{3, 2.5F, 3}), 1e-2F);
}

TEST(FingerGuide, ItsButtonResumesTheBattle) {
    Testing::BattleScene scene;
    scene.battle->SetPause(true);
    // The guide is given no link to the battle; ResumeGame finds it on its own.
    const Ref<FingerGuide> guide = SceneObject::New("Finger")->AddComponent<FingerGuide>();
    guide->ResumeGame();
    EXPECT_FALSE(scene.battle->Pause());
}

} // namespace
} // namespace pell::ruk
