#include "engine/animation/tweens.h"
#include "engine/scene/scene_object.h"
#include "support/frames.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

constexpr float kStep = 0.25F;

TEST(Easing, EachShapeStartsAtZeroEndsAtOneAndPassesItsKnownPoints) {
    for (const EnumMember& member : EnumMembers<Ease>()) {
        const auto ease = static_cast<Ease>(member.value);
        EXPECT_FLOAT_EQ(Eased(ease, 0), 0) << member.name;
        EXPECT_FLOAT_EQ(Eased(ease, 1), 1) << member.name;
        EXPECT_FLOAT_EQ(Eased(ease, -3), 0) << member.name << " holds its progress in range";
        EXPECT_FLOAT_EQ(Eased(ease, 4), 1) << member.name;
    }
    EXPECT_EQ(EnumMembers<Ease>().size(), 31U);
    const struct {
        Ease ease;
        float t;
        float eased;
    } points[] = {
        {Ease::Linear, 0.3F, 0.3F},
        {Ease::InSine, 0.5F, 0.29289322F},
        {Ease::OutSine, 0.5F, 0.70710677F},
        {Ease::InOutSine, 0.25F, 0.14644662F},
        {Ease::InQuad, 0.5F, 0.25F},
        {Ease::OutQuad, 0.5F, 0.75F},
        {Ease::InOutQuad, 0.25F, 0.125F},
        {Ease::InOutQuad, 0.75F, 0.875F},
        {Ease::InCubic, 0.5F, 0.125F},
        {Ease::OutCubic, 0.5F, 0.875F},
        {Ease::InOutCubic, 0.25F, 0.0625F},
        {Ease::InQuart, 0.5F, 0.0625F},
        {Ease::OutQuart, 0.5F, 0.9375F},
        {Ease::InOutQuart, 0.25F, 0.03125F},
        {Ease::InQuint, 0.5F, 0.03125F},
        {Ease::OutQuint, 0.5F, 0.96875F},
        {Ease::InOutQuint, 0.75F, 0.984375F},
        {Ease::InExpo, 0.5F, 0.03125F},
        {Ease::OutExpo, 0.5F, 0.96875F},
        {Ease::InOutExpo, 0.5F, 0.5F},
        {Ease::InCirc, 0.6F, 0.2F},
        {Ease::OutCirc, 0.4F, 0.8F},
        {Ease::InOutCirc, 0.5F, 0.5F},
        {Ease::InBack, 0.5F, -0.0876975F},
        {Ease::OutBack, 0.5F, 1.0876975F},
        {Ease::InOutBack, 0.5F, 0.5F},
        {Ease::OutElastic, 0.075F, 1.0F},
        {Ease::InElastic, 0.925F, 0.0F},
        {Ease::OutBounce, 0.5F, 0.765625F},
        {Ease::InBounce, 0.5F, 0.234375F},
        {Ease::InOutBounce, 0.25F, 0.1171875F},
    };
    for (const auto& point : points) {
        EXPECT_NEAR(Eased(point.ease, point.t), point.eased, 2e-6F) << EnumName(point.ease) << " at " << point.t;
    }
}

class Tweening : public testing::Test {
protected:
    Ref<Transform> transform_ = SceneObject::New("mover")->GetTransform();
};

TEST_F(Tweening, AMoveStartsInTheNextFrameFollowsItsEaseAndCompletesOnce) {
    int completions = 0;
    Tweens::Move(transform_, {8, 0, 0}, 1)->SetEase(Ease::InQuad).OnComplete([&] { ++completions; });
    transform_->SetPosition({0, 4, 0}); // the start is taken when the tween begins
    Testing::StepFrames(1, kStep);
    EXPECT_EQ(transform_->Position(), Vector3(0, 4, 0));
    const float expected[] = {0.5F, 2, 4.5F, 8};
    for (const float x : expected) {
        Testing::StepFrames(1, kStep);
        EXPECT_FLOAT_EQ(transform_->Position().x, x);
        EXPECT_FLOAT_EQ(transform_->Position().y, 4 - 4 * (x / 8));
    }
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    Testing::StepFrames(2, kStep);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweening, LoopsRestartOrYoyoForTheirCountAndALongFrameCarriesOver) {
    const struct {
        LoopType type;
        int count;
        std::vector<float> values; ///< After each frame.
        int completedAt;           ///< Frame of the completion callback, from 1; 0 for none.
    } cases[] = {
        {LoopType::Restart, 2, {0.5F, 0, 0.5F, 1, 1}, 4},
        {LoopType::Yoyo, 2, {0.5F, 1, 0.5F, 0, 0}, 4},
        {LoopType::Yoyo, 3, {0.5F, 1, 0.5F, 0, 0.5F, 1}, 6},
        {LoopType::Restart, Tween::kEndless, {0.5F, 0, 0.5F, 0, 0.5F, 0, 0.5F}, 0},
    };
    for (const auto& c : cases) {
        float value = -1;
        int completedAt = 0;
        int frame = 0;
        const auto tween = Tweens::Value<float>(0, 1, 0.5F, [&](float v) { value = v; });
        tween->SetLoops(c.count, c.type).OnComplete([&] { completedAt = frame; });
        Testing::StepFrames(1, kStep);
        for (const float expected : c.values) {
            ++frame;
            Testing::StepFrames(1, kStep);
            EXPECT_FLOAT_EQ(value, expected) << "count " << c.count << ", frame " << frame;
        }
        EXPECT_EQ(completedAt, c.completedAt) << "count " << c.count;
        tween->Kill();
    }

    // One frame of 1.25 s runs two plays of half a second and a half of the third.
    float value = -1;
    const auto tween = Tweens::Value<float>(0, 10, 0.5F, [&](float v) { value = v; });
    tween->SetLoops(3, LoopType::Restart);
    Testing::StepFrames(1, kStep);
    Testing::StepFrames(1, 1.25F);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(tween->CompletedLoops(), 2);
}

TEST_F(Tweening, DelaysAndTheTimeScaleHoldScaledTweensWhileUnscaledOnesRun) {
    float scaled = 0;
    float unscaled = 0;
    Tweens::Value<float>(0, 1, 1, [&](float v) { scaled = v; })->SetDelay(0.5F);
    Tweens::Value<float>(0, 1, 1, [&](float v) { unscaled = v; })->SetUnscaledTime();
    Testing::StepFrames(1, kStep);
    Testing::StepFrames(3, kStep);
    EXPECT_FLOAT_EQ(scaled, 0.25F);
    EXPECT_FLOAT_EQ(unscaled, 0.75F);
    Time::SetTimeScale(0);
    Testing::StepFrames(1, kStep);
    Time::SetTimeScale(1);
    Testing::StepFrames(1, kStep);
    EXPECT_FLOAT_EQ(scaled, 0.5F);
    EXPECT_FLOAT_EQ(unscaled, 1);
    EXPECT_THROW(Tweens::Value<float>(0, 1, 1, [](float) {})->SetDelay(-1), ArgumentError);
}

TEST_F(Tweening, KillStopsWhereItIsOrCompletesAndADestroyedTargetEndsItSilently) {
    int completions = 0;
    const auto stopped = Tweens::Scale(transform_, Vector3(3), 1);
    stopped->OnComplete([&] { ++completions; });
    Testing::StepFrames(3, kStep);
    stopped->Kill();
    EXPECT_FLOAT_EQ(transform_->LocalScale().x, 2);
    EXPECT_FALSE(stopped->IsActive());
    EXPECT_FALSE(stopped->IsComplete());

    Tweens::MoveLocal(transform_, {0, 0, 6}, 1)->OnComplete([&] { ++completions; });
    Tweens::Rotate(transform_, {0, 90, 0}, 1)->OnComplete([&] { ++completions; });
    Testing::StepFrames(2, kStep);
    EXPECT_EQ(Tweens::Kill(transform_, true), 2);
    EXPECT_EQ(transform_->LocalPosition(), Vector3(0, 0, 6));
    EXPECT_NEAR(transform_->LocalEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(completions, 2);

    Tweens::Move(transform_, {9, 9, 9}, 1)->OnComplete([&] { ++completions; });
    Testing::StepFrames(2, kStep);
    Destroy(transform_->Owner());
    Testing::StepFrames(6, kStep);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

/// A coloured thing, as a picture on the screen would be.
class Swatch final : public SceneComponent, public Colored {
public:
    Color GetColor() const override { return color_; }
    void SetColor(Color color) override { color_ = color; }

private:
    Color color_{0.5F, 0.25F, 1, 1};
};

TEST_F(Tweening, AFadeChangesOnlyTheAlphaOfWhatIsColoured) {
    const Ref<Swatch> swatch = transform_->Owner()->AddComponent<Swatch>();
    Tweens::Fade(swatch, 0, 1);
    Testing::StepFrames(3, kStep);
    EXPECT_EQ(swatch->GetColor(), (Color{0.5F, 0.25F, 1, 0.5F}));
    EXPECT_THROW(Tweens::Fade(transform_, 0, 1), ArgumentError);
}

TEST_F(Tweening, APathRunsFromWhereItIsThroughItsPointsAtAnEvenSpeed) {
    // The finger of the tutorial: from S past the target T to E and again from S.
    const Vector3 target{1, 1, 0};
    const Vector3 start = target + Vector3(2, 0.5F, 0);
    const Vector3 end = target + Vector3(8, -0.5F, 0);
    transform_->SetPosition(start);
    Tweens::Path(transform_, {start, target, end}, 4)->SetLoops(Tween::kEndless);
    Testing::StepFrames(1, kStep);
    const float first = glm::distance(start, target);
    const float whole = first + glm::distance(target, end);
    // When the finger has run the first leg's share of the time it stands on the target.
    Testing::StepFrames(1, 4 * first / whole);
    EXPECT_NEAR(glm::distance(transform_->Position(), target), 0, 1e-4F);
    Testing::StepFrames(1, 4 * (whole - first) / whole - 0.5F);
    Testing::StepFrames(1, 0.5F + 1);
    const Vector3 quarter = Lerp(target, end, (whole / 4 - first) / (whole - first));
    EXPECT_NEAR(glm::distance(transform_->Position(), quarter), 0, 1e-3F) << "a quarter of the way again";

    const Ref<Transform> curved = SceneObject::New("curved")->GetTransform();
    Tweens::Path(curved, {{1, 1, 0}, {2, 0, 0}}, 1, PathType::CatmullRom, 20);
    Testing::StepFrames(1, kStep);
    Testing::StepFrames(2, kStep);
    EXPECT_GT(curved->Position().y, 0.5F) << "the curve bends through its middle point";
    Testing::StepFrames(2, kStep);
    EXPECT_EQ(curved->Position(), Vector3(2, 0, 0));
    EXPECT_THROW(Tweens::Path(curved, {}, 1), ArgumentError);
}

TEST_F(Tweening, AnExceptionFromASetterIsLoggedAndEndsThatTweenOnly) {
    const Testing::LogCapture log;
    float other = 0;
    Tweens::Value<float>(0, 1, 1, [](float) { throw InvalidOperationError("broken setter"); });
    Tweens::Value<float>(0, 1, 1, [&](float v) { other = v; });
    Testing::StepFrames(3, kStep);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"broken setter"});
    EXPECT_FLOAT_EQ(other, 0.5F);
}

} // namespace
