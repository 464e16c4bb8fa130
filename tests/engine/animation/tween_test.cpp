#include "engine/animation/tween.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace Engine {
namespace {

TEST(Tweens, MoveAlongAPathAtAnEvenSpeedAndLoop) {
    const Ref<SceneObject> finger = SceneObject::New("Finger");
    const Ref<Transform> transform = finger->GetTransform();
    // Two legs of 3 and 1 units: a quarter of the time is a whole unit.
    const Tween::Handle handle = Tween::MovePath(transform, {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}}, 4, -1);
    EXPECT_EQ(transform->Position(), Vector3(0, 0, 0));
    ::Testing::StepFrames(10, 0.1F);
    EXPECT_NEAR(transform->Position().x, 1, 1e-4F);
    ::Testing::StepFrames(25, 0.1F);
    EXPECT_NEAR(transform->Position().x, 3, 1e-4F);
    EXPECT_NEAR(transform->Position().y, 0.5F, 1e-4F);
    ::Testing::StepFrames(10, 0.1F);
    EXPECT_NEAR(transform->Position().x, 0.5F, 1e-3F) << "the second run starts again from the first point";
    EXPECT_TRUE(handle.IsActive());

    DestroyImmediate(finger);
    ::Testing::StepFrames();
    EXPECT_FALSE(handle.IsActive()) << "it ends with its target";
}

TEST(Tweens, AValueRunsItsLoopsEasedAndThenCompletes) {
    std::vector<float> values;
    int completed = 0;
    Tween::Handle handle = Tween::Value(
        10, 20, 1, [&](float value) { values.push_back(value); }, nullptr, 2, Ease::InQuad);
    handle.OnComplete([&] { ++completed; });
    ::Testing::StepFrames(4, 0.5F);
    EXPECT_THAT(values, testing::ElementsAre(12.5F, 10, 12.5F, 20));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(handle.IsActive());

    struct Case {
        Ease ease;
        float half;
    };
    for (const Case& c : {Case{Ease::Linear, 0.5F}, Case{Ease::InQuad, 0.25F}, Case{Ease::OutQuad, 0.75F},
                          Case{Ease::InOutQuad, 0.5F}}) {
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.5F), c.half);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1), 1);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, -1), 0);
    }

    const Tween::Handle killed = Tween::Value(0, 1, 1, [&](float) { ++completed; });
    Tween::Handle(killed).Kill();
    ::Testing::StepFrames(3, 0.5F);
    EXPECT_EQ(completed, 1);
}

} // namespace
} // namespace Engine
