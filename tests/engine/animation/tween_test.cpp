/*
 * Steps frames by hand and compares the progress that tweens hand out with figures worked out
 * beforehand. A probe tween passes its progress to a lambda that stores it in a local of the test,
 * while path tweens move the transform of the fixture. Tweens are added through static calls and
 * advance as the test steps frames. The first frame after adding leaves a tween untouched, so the
 * tests step one frame before they start to count.
 */
#include "engine/animation/tweens.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

// A quarter is exact in binary, so adding up steps brings no rounding into the expected values.
constexpr float kStep = 0.25F;

/// Hands its progress to a function; the start is taken by a second one.
class Probe final : public Tween {
public:
    Probe(float duration, Delegate<void(float)> apply, Action begin = nullptr)
        : Tween(duration), apply_(std::move(apply)), begin_(std::move(begin)) {}

protected:
    void Begin() override {
        // Calling an empty `Action` throws, so a probe without a start function has to skip the
        // call.
        if (begin_) begin_();
    }
    void Apply(float progress) override { apply_(progress); }

private:
    Delegate<void(float)> apply_;
    Action begin_;
};

std::shared_ptr<Tween> Probing(float duration, float& value, Action begin = nullptr) {
    // The lambda holds a reference to `value`, so the variable must outlive the last frame in
    // which the tween runs.
    return Tweens::Add(std::make_shared<Probe>(
        duration, [&value](float v) { value = v; }, std::move(begin)));
}

class Tweening : public testing::Test {
protected:
    Ref<Transform> transform_ = SceneObject::New("mover")->GetTransform();
};

TEST_F(Tweening, ATweenBeginsInTheNextFrameRunsByScaledTimeAndCompletesOnce) {
    // Minus one lies outside the progress range of 0 to 1 and so shows that nothing was applied
    // yet.
    float value = -1;
    int begun = 0;
    int completions = 0;
    Probing(1, value, [&] { ++begun; })->OnComplete([&] { ++completions; });
    Testing::StepFrames(1, kStep);
    EXPECT_EQ(begun, 0);
    EXPECT_FLOAT_EQ(value, -1);
    const float expected[] = {0.25F, 0.5F, 0.75F, 1};
    for (const float progress : expected) {
        Testing::StepFrames(1, kStep);
        EXPECT_FLOAT_EQ(value, progress);
    }
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(completions, 1);
    Time::SetTimeScale(0);
    Testing::StepFrames(2, kStep);
    // The time scale is global, so it goes back to 1 before later tests step their frames.
    Time::SetTimeScale(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweening, LoopsRestartForTheirCountAndALongFrameCarriesOver) {
    const struct {
        int count;
        std::vector<float> values; ///< After each frame.
        int completedAt;           ///< Frame of the completion callback, from 1; 0 for none.
    } cases[] = {
        {2, {0.5F, 0, 0.5F, 1, 1}, 4},
        {0, {0.5F, 1, 1}, 2},
        {Tween::kEndless, {0.5F, 0, 0.5F, 0, 0.5F, 0, 0.5F}, 0},
    };
    for (const auto& c : cases) {
        float value = -1;
        int completedAt = 0;
        int frame = 0;
        const auto tween = Probing(0.5F, value);
        tween->SetLoops(c.count).OnComplete([&] { completedAt = frame; });
        Testing::StepFrames(1, kStep);
        // A play takes two frames. At the end of a play with another to follow, the value is 0,
        // the start of the next, and not 1; the last play stops at 1. A count of 0 still plays
        // once.
        for (const float expected : c.values) {
            ++frame;
            Testing::StepFrames(1, kStep);
            EXPECT_FLOAT_EQ(value, expected) << "count " << c.count << ", frame " << frame;
        }
        EXPECT_EQ(completedAt, c.completedAt) << "count " << c.count;
        // The lambdas refer to locals of this pass. The endless tween would go on writing to them,
        // so it must end before they go out of scope.
        tween->Kill();
    }

    // One frame of 1.25 s runs two plays of half a second and a half of the third.
    float value = -1;
    Probing(0.5F, value)->SetLoops(3);
    Testing::StepFrames(1, kStep);
    Testing::StepFrames(1, 1.25F);
    EXPECT_FLOAT_EQ(value, 0.5F);
    EXPECT_THROW(Probing(1, value)->SetLoops(-2), ArgumentError);
}

TEST_F(Tweening, KillStopsWhereItIsAndADestroyedTargetEndsItSilently) {
    float value = -1;
    int completions = 0;
    const auto stopped = Probing(1, value);
    stopped->OnComplete([&] { ++completions; });
    // One frame of waiting and two of 0.25 s bring a tween of one second to 0.5.
    Testing::StepFrames(3, kStep);
    stopped->Kill();
    Testing::StepFrames(4, kStep);
    EXPECT_FLOAT_EQ(value, 0.5F);
    EXPECT_FALSE(stopped->IsActive());

    Tweens::Path(transform_, {{9, 9, 9}}, 1)->OnComplete([&] { ++completions; });
    Testing::StepFrames(2, kStep);
    Destroy(transform_->Owner());
    // Six more frames would be ample to finish a path of one second, so a count of zero shows that
    // no callback came.
    Testing::StepFrames(6, kStep);
    EXPECT_EQ(completions, 0);
}

TEST_F(Tweening, APathRunsFromWhereItIsThroughItsPointsAtAnEvenSpeed) {
    // The finger of the tutorial: from S past the target T to E and again from S.
    const Vector3 target{1, 1, 0};
    const Vector3 start = target + Vector3(2, 0.5F, 0);
    const Vector3 end = target + Vector3(8, -0.5F, 0);
    transform_->SetPosition(start);
    // The first point is where the transform already stands, so the leg to it has no length. The
    // two real legs measure about 2.06 and 8.02.
    Tweens::Path(transform_, {start, target, end}, 4)->SetLoops(Tween::kEndless);
    Testing::StepFrames(1, kStep);
    const float first = glm::distance(start, target);
    const float whole = first + glm::distance(target, end);
    // When the finger has run the first leg's share of the time it stands on the target.
    Testing::StepFrames(1, 4 * first / whole);
    EXPECT_NEAR(glm::distance(transform_->Position(), target), 0, 1e-4F);
    // This stops half a second before the end of the four seconds.
    Testing::StepFrames(1, 4 * (whole - first) / whole - 0.5F);
    // Half a second ends the play and one more carries over, which is a quarter of the next.
    Testing::StepFrames(1, 0.5F + 1);
    const Vector3 quarter = Lerp(target, end, (whole / 4 - first) / (whole - first));
    EXPECT_NEAR(glm::distance(transform_->Position(), quarter), 0, 1e-3F) << "a quarter of the way again";
    EXPECT_THROW(Tweens::Path(transform_, {}, 1), ArgumentError);
}

TEST_F(Tweening, AnExceptionFromATweenIsLoggedAndEndsThatTweenOnly) {
    const Testing::LogCapture log;
    float other = 0;
    Tweens::Add(std::make_shared<Probe>(1, [](float) { throw InvalidOperationError("broken setter"); }));
    Probing(1, other);
    Testing::StepFrames(3, kStep);
    // Two frames applied progress, so a tween that lived on after its exception would have logged
    // the text twice.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"broken setter"});
    EXPECT_FLOAT_EQ(other, 0.5F);
}

} // namespace
