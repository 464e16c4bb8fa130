#include "engine/animation/animator.h"
#include "engine/base/json.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

std::vector<std::string> calls;

/// Writes down what its state tells it.
class Noting : public StateMachineBehaviour {
public:
    static void Describe(Description<Noting> noting) { noting.Field("tag", &Noting::tag); }

    void OnStateEnter(Animator&, const AnimatorStateInfo& state, int layer) override {
        calls.push_back(tag + " enter " + std::to_string(layer) + (state.IsName("Base.Open") ? " open" : ""));
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& state, int) override {
        calls.push_back(tag + " exit at " + std::to_string(state.normalizedTime).substr(0, 4));
    }

    std::string tag;
};

Ref<AnimatorController> Door() {
    RegisterTypes<Noting>();
    const Json json = Json::Parse(R"({"layers": [
        {"name": "Base", "defaultState": "Closed", "states": [
            {"name": "Open", "length": 0.5, "next": "Closed", "behaviours": [{"type": "Noting", "tag": "O"}]},
            {"name": "Closed", "length": 1, "loop": true, "behaviours": [{"type": "Noting", "tag": "C"}]}]},
        {"name": "Glow", "states": [{"name": "Pulse", "length": 2, "speed": 2}]}]})",
                                  "door");
    auto controller = Make<AnimatorController>();
    ReadFields(*controller, json, {});
    return controller;
}

TEST(Animators, StatesRunTheirLengthAndTellTheirBehavioursOfEnterAndExit) {
    calls.clear();
    const Ref<Animator> animator = SceneObject::New("Door")->AddComponent<Animator>();
    animator->controller = Door();
    animator->Advance(0);
    EXPECT_EQ(animator->LayerCount(), 2);
    EXPECT_EQ(animator->GetLayerName(1), "Glow");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
    EXPECT_THAT(calls, testing::ElementsAre("C enter 0"));

    animator->Play("Open");
    ::Testing::StepFrames(10, 0.02F);
    const AnimatorStateInfo open = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(open.IsName("Open"));
    EXPECT_NEAR(open.normalizedTime, 0.4F, 1e-4F);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.2F, 1e-4F) << "twice as fast";
    ::Testing::StepFrames(20, 0.02F);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Closed")) << "an ended state goes on to the next";
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1F, 1e-3F);
    EXPECT_THAT(calls,
                testing::ElementsAre("C enter 0", "C exit at 0.00", "O enter 0 open", "O exit at 1.00", "C enter 0"));
    EXPECT_THROW(animator->Play("Ajar"), ArgumentError);
    EXPECT_THROW(animator->GetCurrentAnimatorStateInfo(2), IndexError);
}

TEST(Animators, EachAnimatorHasBehavioursOfItsOwnFoundByTheFullPathHash) {
    const Ref<AnimatorController> door = Door();
    const Ref<Animator> first = SceneObject::New("A")->AddComponent<Animator>();
    const Ref<Animator> second = SceneObject::New("B")->AddComponent<Animator>();
    first->controller = second->controller = door;
    first->Advance(0);
    second->Advance(0);
    const int open = Animator::StringToHash("Base.Open");
    EXPECT_EQ(open, Animator::StringToHash(std::string("Base") + "." + "Open"));
    const auto mine = first->GetBehaviours(open, 0);
    const auto theirs = second->GetBehaviours(open, 0);
    ASSERT_EQ(mine.size(), 1U);
    ASSERT_EQ(theirs.size(), 1U);
    EXPECT_NE(mine[0], theirs[0]);
    EXPECT_NE(mine[0], door->layers[0].states[0].behaviours[0]);
    EXPECT_EQ(mine[0]->GetType().Name(), "Noting");
    EXPECT_EQ(mine[0].As<Noting>()->tag, "O");
    EXPECT_TRUE(first->GetBehaviours(Animator::StringToHash("Open"), 0).empty()) << "only by the full path";
    EXPECT_TRUE(first->GetBehaviours(open, 1).empty());
}

} // namespace
} // namespace Engine
