/*
 * Runs an `Animator` on a small button loaded from JSON and checks its states, its callbacks and
 * the values it writes. `Recorder` and `Bouncer` are behaviours attached to states; what they hear
 * goes into the shared `heard`, which `Heard()` reads and empties. `Play` only asks for a state:
 * the next `StepFrames` leaves the old one, enters the new one and shows its start. A test
 * therefore steps once to enter a state and again to move its time on. Clips write to transforms
 * and to `Glow`, where the tests read the result.
 */
#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

constexpr float kStep = 0.25F;

std::vector<std::string> heard;

/// Writes down what its states go through, with the animator's object, the layer and the normalized time.
class Recorder : public StateMachineBehaviour {
public:
    // Makes `tag` known to the loader, so that the JSON can give each recorder its own name.
    static void Describe(Description<Recorder> recorder) { recorder.Field("tag", &Recorder::tag); }

    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override {
        Write("enter", animator, state, layer);
    }
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override {
        Write("exit", animator, state, layer);
    }
    // Updates are only counted, as writing them down would swamp the exact lists of enters and
    // exits.
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++updates; }

    std::string tag;
    int updates = 0;

private:
    void Write(std::string_view what, const Animator& animator, const AnimatorStateInfo& state, int layer) const {
        // Gives, for example, "exit Normal Button/0 0.25": Normal on layer 0, left after a quarter
        // of its length.
        heard.push_back(fmt::format("{} {} {}/{} {}", what, tag, animator.Name(), layer, state.normalizedTime));
    }
};

/// A picture whose glow a clip can drive.
class Glow final : public SceneComponent, public AnimatedProperties {
public:
    std::optional<float> AnimatedFloat(std::string_view name) const override {
        // An empty result says that there is no property of that name; zero could not, being a
        // valid value.
        return name == "glow" ? std::optional(glow) : std::nullopt;
    }
    void SetAnimatedFloat(std::string_view name, float value) override {
        if (name == "glow") glow = value;
    }

    float glow = 0;
};

// Runs during static initialization, ahead of the tests, so that the JSON can name both types.
// `Bouncer` needs no entry, because it is built with `Make` and not loaded.
const bool registered = (RegisterTypes<Recorder, Glow>(), true);

/// A button that grows when pressed, with a second layer that tilts it.
constexpr std::string_view kButton = R"({"name": "Button", "children": [{"name": "Icon"}], "components": [
    {"type": "Glow"},
    {"type": "Animator", "controller": {"type": "AnimatorController", "layers": [
        {"name": "Base", "defaultState": "Normal", "states": [
            {"name": "Normal", "behaviours": [{"type": "Recorder", "tag": "Normal"}], "clip": {"type": "AnimationClip",
                "length": 1, "curves": [{"path": "Icon", "property": "scale.x", "keys": [{"time": 0, "value": 1}]}]}},
            {"name": "Pressed", "behaviours": [{"type": "Recorder", "tag": "Pressed"}], "clip": {"type": "AnimationClip",
                "curves": [
                    {"path": "Icon", "property": "scale.x", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 3}]},
                    {"property": "glow", "keys": [{"time": 0, "value": 0, "interpolation": "Constant"},
                                                   {"time": 0.5, "value": 1}]}]}},
            {"name": "Spin", "speed": 2, "behaviours": [{"type": "Recorder", "tag": "Spin"}], "clip": {
                "type": "AnimationClip", "loop": true, "curves": [
                    {"property": "position.y", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 4}]}]}}]},
        {"name": "Tilt", "weight": 0, "states": [
            {"name": "Lean", "behaviours": [{"type": "Recorder", "tag": "Lean"}], "clip": {"type": "AnimationClip",
                "curves": [{"path": "Icon", "property": "scale.x", "keys": [{"time": 0, "value": 5}]}]}}]}]}}]})";

class Animating : public testing::Test {
protected:
    void SetUp() override {
        template_ = LoadTemplate(Json::Parse(kButton, "button"));
        MakeButton();
    }

    /// A button of the template, whose tilt layer lies over the base layer by `tilt`.
    void MakeButton(float tilt = 0) {
        // The weight goes into the template's controller before `Instantiate`, so that the new
        // button is made with it.
        template_->GetComponent<Animator>()->Controller()->layers[1].weight = tilt;
        button_ = Instantiate(template_);
        animator_ = button_->GetComponent<Animator>();
        icon_ = button_->FindChild("Icon")->GetTransform();
    }

    void TearDown() override { DestroyImmediate(template_); }

    std::vector<std::string> Heard() { return std::exchange(heard, {}); }

    Ref<SceneObject> template_;
    Ref<SceneObject> button_;
    Ref<Animator> animator_;
    Ref<Transform> icon_;
};

TEST_F(Animating, FindsStatesByTheHashOfLayerFullStopAndState) {
    EXPECT_EQ(animator_->GetLayerName(1), "Tilt");
    // A fixed number shows a change of the hash function, which lookups through `StringToHash`
    // alone would not, as both sides would change together.
    EXPECT_EQ(Animator::StringToHash("Base.Pressed"), 1954061016) << "the hash never changes";
    EXPECT_THROW(animator_->GetLayerName(2), IndexError);

    const std::vector<Ref<StateMachineBehaviour>> behaviours =
        animator_->GetBehaviours(Animator::StringToHash("Base.Pressed"), 0);
    ASSERT_EQ(behaviours.size(), 1U);
    EXPECT_EQ(behaviours[0].As<Recorder>()->tag, "Pressed");
    // `Play` is more lenient and also takes the hash of the bare state name.
    EXPECT_TRUE(animator_->GetBehaviours(Animator::StringToHash("Pressed"), 0).empty()) << "by the full path only";

    const Ref<SceneObject> fast = LoadTemplate(
        Json::Parse(R"({"components": [{"type": "Animator", "speed": 2, "updateMode": "Unscaled"}]})", "fast"));
    EXPECT_FLOAT_EQ(fast->GetComponent<Animator>()->Speed(), 2);
    EXPECT_EQ(fast->GetComponent<Animator>()->GetUpdateMode(), Animator::UpdateMode::Unscaled);
    DestroyImmediate(fast);

    // Every animator has behaviours of its own.
    const Ref<Animator> other = Instantiate(template_)->GetComponent<Animator>();
    EXPECT_NE(other->GetBehaviours(Animator::StringToHash("Base.Pressed"), 0)[0], behaviours[0]);
}

TEST_F(Animating, PlayTakesEffectAtTheNextStepLeavingTheOldStateBeforeEnteringTheNew) {
    // Before the first step no state has been entered, which a hash of 0 tells.
    EXPECT_EQ(animator_->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
    Testing::StepFrames(1, kStep);
    // The second layer names no default state and enters its only one; a weight of 0 does not
    // silence its callbacks.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"enter Normal Button/0 0", "enter Lean Button/1 0"}));
    EXPECT_TRUE(animator_->GetCurrentAnimatorStateInfo(0).IsName("Normal"));

    animator_->Play("Base.Pressed");
    EXPECT_TRUE(animator_->GetCurrentAnimatorStateInfo(0).IsName("Normal")) << "not before the step";
    Testing::StepFrames(1, kStep);
    // The step's quarter second still goes to the old state, so Normal is left at 0.25 while
    // Pressed starts at 0.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"exit Normal Button/0 0.25", "enter Pressed Button/0 0"}));
    EXPECT_FLOAT_EQ(icon_->LocalScale().x, 1) << "a state shows its start in the frame it is entered";

    Testing::StepFrames(2, kStep);
    const AnimatorStateInfo pressed = animator_->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(pressed.IsName("Base.Pressed"));
    EXPECT_FLOAT_EQ(pressed.normalizedTime, 0.5F);
    EXPECT_FLOAT_EQ(pressed.length, 1);
    // Keys without an interpolation are joined linearly: halfway from 1 to 3 is 2.
    EXPECT_FLOAT_EQ(icon_->LocalScale().x, 2);
    Testing::StepFrames(4, kStep);
    EXPECT_FLOAT_EQ(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5F) << "time goes past the end";
    EXPECT_FLOAT_EQ(icon_->LocalScale().x, 3) << "which the pose holds";

    // Playing it again starts it again; a time given starts it there.
    animator_->Play(Animator::StringToHash("Pressed"), 0, 0.25F);
    Testing::StepFrames(1, kStep);
    // The old play has reached 1.5 and gets this step's 0.25 before its exit, hence 1.75. The new
    // one starts at 0.25, where the scale is 1 + 2 * 0.25 = 1.5.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"exit Pressed Button/0 1.75", "enter Pressed Button/0 0.25"}));
    EXPECT_FLOAT_EQ(icon_->LocalScale().x, 1.5F);
    // One update comes per frame, frames of entry included: 1 + 2 + 4 + 1 = 8. The second play
    // uses the same behaviour object, so the count runs on.
    EXPECT_EQ(animator_->GetBehaviours(Animator::StringToHash("Base.Pressed"), 0)[0].As<Recorder>()->updates, 8);
}

TEST_F(Animating, LoopsDriveFloatsAndLayersLayTheirValuesOverByWeight) {
    animator_->Play("Spin");
    // This step only enters Spin at time 0; the three after it move its time on.
    Testing::StepFrames(1, kStep);
    Testing::StepFrames(3, kStep);
    // Twice the speed: 1.5 plays, and so half way through the loop.
    EXPECT_FLOAT_EQ(button_->GetTransform()->LocalPosition().y, 2);

    const Ref<Glow> glow = button_->GetComponent<Glow>();
    animator_->Play("Pressed");
    Testing::StepFrames(1, kStep);
    Testing::StepFrames(1, kStep);
    EXPECT_FLOAT_EQ(glow->glow, 0) << "a constant key holds";
    Testing::StepFrames(1, kStep);
    EXPECT_FLOAT_EQ(glow->glow, 1);

    // Lean asks for a scale of 5 on the same icon, but at weight 0 it adds nothing.
    EXPECT_FLOAT_EQ(icon_->LocalScale().x, 2) << "Pressed at 0.5 s";

    // From here `button_`, `animator_` and `icon_` refer to the new button, while `glow` still
    // belongs to the first.
    MakeButton(0.5F);
    animator_->Play("Pressed", 0, 0.75F);
    Testing::StepFrames(1, kStep);
    // Pressed gives 2.5 at 0.75 s; the tilt layer asks for 5 at half weight.
    EXPECT_FLOAT_EQ(icon_->LocalScale().x, 3.75F);
}

TEST_F(Animating, TellsOfStatesThatAreNotThereAndOfClipsThatCannotPlay) {
    const Testing::LogCapture log;
    animator_->Play("Jump");
    // Lean is on layer 1, and naming layer 0 confines the search to that layer. The warning comes
    // with the call, without waiting for a step.
    animator_->Play("Lean", 0);
    EXPECT_EQ(log.Warnings(),
              (std::vector<std::string>{"The animator of \"Button\" has no state \"Jump\".",
                                        "The animator of \"Button\" has no state \"Lean\" on layer 0."}));
    animator_->Play("Lean");
    Testing::StepFrames(1, kStep);
    EXPECT_TRUE(animator_->GetCurrentAnimatorStateInfo(1).IsName("Tilt.Lean")) << "found on the layer that has it";

    const Ref<AnimatorController> broken = LoadObject(Json::Parse(R"({"type": "AnimatorController", "layers": [
        {"name": "Base", "states": [{"name": "Bad", "clip": {"type": "AnimationClip", "name": "bad", "curves": [
            {"property": "position.x", "keys": [{"time": 1, "value": 5}, {"time": 0, "value": 9}]}]}}]}]})",
                                                                  "broken"),
                                                      {})
                                               .As<AnimatorController>();
    animator_->SetController(broken);
    // Three frames give a single error, so the fault is told once and not at each frame. The curve
    // is not applied either, and the position stays at 0.
    Testing::StepFrames(3, kStep);
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{
                  "The animation clip \"bad\" is not played: the keys of \"position.x\" do not rise in time."});
    EXPECT_FLOAT_EQ(button_->GetTransform()->LocalPosition().x, 0);
}

/// Plays another state as soon as its own is entered, and so tests that a callback may ask for more.
class Bouncer : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int) override {
        heard.push_back(fmt::format("bounce {}", state.IsName("Normal") ? "Normal" : "other"));
        if (state.IsName("Normal")) animator.Play("Spin");
    }
};

TEST_F(Animating, ABehaviourThatPlaysAStateIsHeardAtTheNextStepAndScaledTimeCanBeLeftAside) {
    const Ref<AnimatorController> controller = animator_->Controller();
    const Ref<AnimatorController> copy = Make<AnimatorController>();
    copy->layers = {controller->layers[0]};
    // The bouncer takes the place of Normal's recorder, so no "exit Normal" is heard below, while
    // Spin keeps its recorder. Lean is silent because only the base layer was taken over.
    copy->layers[0].states[0].behaviours = {Make<Bouncer>()};
    animator_->SetController(copy);
    animator_->SetUpdateMode(Animator::UpdateMode::Unscaled);
    // With scaled time standing still, only the unscaled mode can move the animator: one step at
    // Spin's speed gives 0.25 * 2 = 0.5.
    Time::SetTimeScale(0);
    Testing::StepFrames(1, kStep);
    EXPECT_EQ(Heard(), std::vector<std::string>{"bounce Normal"});
    Testing::StepFrames(1, kStep);
    EXPECT_EQ(Heard(), std::vector<std::string>{"enter Spin Button/0 0"});
    Testing::StepFrames(1, kStep);
    EXPECT_FLOAT_EQ(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5F);
    // The scale is static state of `Time`, so leaving it at 0 would stop scaled time for whatever
    // runs next.
    Time::SetTimeScale(1);
}

} // namespace
