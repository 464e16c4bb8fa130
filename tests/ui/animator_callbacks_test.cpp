/*
 * Runs animator states on the UI test canvas and checks what they set off: callbacks stored on a
 * state's TarnAnimBehaviour, and a toggle transition that plays a state and shows a mark. Both
 * tests use the controller of kPanel, which the fixture loads as a template and instantiates
 * before each test.
 */
#include "engine/base/json.h"
#include "engine/scene/template.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_fixture.h"
#include "ui/tarn_animator.h"
#include "ui/ui_toggle_transition.h"

namespace {

using namespace Engine;
using Engine::Testing::Frame;

class DerivedBehaviour final : public TarnAnimBehaviour {};

// The comma expression registers both types while statics are initialised, before SetUp parses
// kPanel, which refers to them by name.
const bool registered = (RegisterTypes<TarnAnimBehaviour, DerivedBehaviour>(), true);

// Pressed carries the plain type at index 0 and the derived type at index 1; the callback test
// relies on that order.
constexpr std::string_view kPanel = R"({"name": "Panel", "components": [
    {"type": "Animator", "controller": {"type": "AnimatorController", "layers": [
        {"name": "Base", "defaultState": "Normal", "states": [
            {"name": "Normal", "behaviours": [{"type": "TarnAnimBehaviour"}]},
            {"name": "Pressed", "behaviours": [{"type": "TarnAnimBehaviour"}, {"type": "DerivedBehaviour"}]}]}]}}]})";

class AnimatorCallbacks : public Engine::Testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        template_ = LoadTemplate(Json::Parse(kPanel, "panel"));
        panel = Instantiate(template_);
        animator = panel->GetComponent<Animator>();
        Frame();
    }
    void TearDown() override { DestroyImmediate(template_); }

    std::vector<Ref<StateMachineBehaviour>> Pressed() const {
        // Looks the state up by the hash of its full path, layer name included, where the
        // TarnAnimator calls take the bare state name and a layer index.
        return animator->GetBehaviours(Animator::StringToHash("Base.Pressed"), 0);
    }

    Ref<SceneObject> template_;
    Ref<SceneObject> panel;
    Ref<Animator> animator;
    std::vector<std::string> heard;
};

TEST_F(AnimatorCallbacks, TheLastCallbackSetOnAStateRunsWhenItIsEnteredAndLeft) {
    TarnAnimator::SetOnEnterState(animator, "Pressed", 0, [this] { heard.push_back("first"); });
    // A second callback for the same state replaces the first, so "first" never reaches heard.
    TarnAnimator::SetOnEnterState(animator, "Pressed", 0, [this] { heard.push_back("enter"); });
    TarnAnimator::SetOnExitState(animator, "Pressed", 0, [this] { heard.push_back("exit"); });
    animator->Play("Pressed");
    Frame();
    animator->Play("Normal");
    Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"enter", "exit"}));
    ASSERT_EQ(Pressed().size(), 2U);
    EXPECT_FALSE(Pressed()[1].As<DerivedBehaviour>()->onEnterState) << "a derived type gets nothing";

    TarnAnimator::ClearOnEnterState(animator, "Pressed", 0);
    TarnAnimator::ClearOnExitState(animator, "Pressed", 0);
    EXPECT_FALSE(Pressed()[0].As<TarnAnimBehaviour>()->onEnterState);
    EXPECT_FALSE(Pressed()[0].As<TarnAnimBehaviour>()->onExitState);
}

TEST_F(AnimatorCallbacks, AToggleTransitionPlaysTheStateOfItsValueAndShowsItsMark) {
    const Ref<SceneObject> object = Child(canvasObject, "Toggle");
    // Kept inactive until selectedObj is set, so that the transition is first enabled with its
    // mark in place.
    object->SetActive(false);
    object->AddComponent<UiImage>();
    const Ref<Toggle> toggle = object->AddComponent<Toggle>();
    const Ref<Animator> own = object->AddComponent<Animator>();
    own->SetController(animator->Controller());
    const Ref<SceneObject> mark = Child(object, "Mark");
    const Ref<Tarn::Framework::UI::UIToggleTransition> transition =
        object->AddComponent<Tarn::Framework::UI::UIToggleTransition>();
    transition->selectedObj = mark;
    object->SetActive(true);
    Frame();
    EXPECT_FALSE(mark->ActiveSelf());
    // The first click turns the toggle on, which plays Pressed and shows the mark; the second
    // plays Normal and hides it.
    Click(AtCentre({}));
    Frame();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark->ActiveSelf());
    EXPECT_TRUE(own->GetCurrentAnimatorStateInfo(0).IsName("Pressed"));
    Click(AtCentre({}));
    Frame();
    EXPECT_TRUE(own->GetCurrentAnimatorStateInfo(0).IsName("Normal"));
    EXPECT_FALSE(mark->ActiveSelf());
}

} // namespace
