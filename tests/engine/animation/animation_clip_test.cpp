/*
 * Samples `AnimationCurve` directly, then checks what clips loaded from JSON drive, how long they
 * are and which fault they report. `ClipFrom` takes the text through the parser and the object
 * loader for both clip tests. A malformed clip still loads: its `Fault` tells what is wrong, and
 * is empty for a good clip.
 */
#include "engine/animation/animation_clip.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

TEST(AnimationCurve, SamplesLinearAndConstantKeysAndHoldsTheEnds) {
    const AnimationCurve curve{{
        {0, 0, KeyInterpolation::Linear},
        {1, 10, KeyInterpolation::Constant},
        {2, 20, KeyInterpolation::Linear},
        {4, 0, KeyInterpolation::Linear},
    }};
    const struct {
        float time;
        float value;
    } samples[] = {
        {-1, 0},     {0, 0},  {0.25F, 2.5F}, {0.5F, 5}, {1, 10}, {1.5F, 10},
        {1.99F, 10}, {2, 20}, {3, 10},       {3.5F, 5}, {4, 0},  {9, 0},
    };
    // A key's interpolation rules the stretch up to the next key: the constant key at 1 keeps 10
    // as far as 1.99, and at 2 the value jumps to 20. From there it is linear, so 3, halfway to
    // the 0 at time 4, gives 10.
    for (const auto& sample : samples) EXPECT_FLOAT_EQ(curve.Evaluate(sample.time), sample.value) << sample.time;
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(3), 0);
    // A single key holds its value before its own time too.
    EXPECT_FLOAT_EQ((AnimationCurve{{{2, 7}}}).Evaluate(0), 7);
}

Ref<AnimationClip> ClipFrom(std::string_view json) {
    return LoadObject(Json::Parse(json, "clip"), {}).As<AnimationClip>();
}

TEST(AnimationClip, ReadsItsCurvesFromJsonAndNamesWhatItDrives) {
    const Ref<AnimationClip> clip = ClipFrom(R"({"type": "AnimationClip", "loop": true, "curves": [
        {"path": "Icon", "property": "scale.y", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 2}]},
        {"property": "rotation.z", "keys": [{"time": 0, "value": 0, "interpolation": "Constant"}, {"time": 1, "value": 90}]},
        {"property": "glow", "keys": [{"time": 0.75, "value": 1}]}]})");
    ASSERT_EQ(clip->Curves().size(), 3U);
    EXPECT_TRUE(clip->Loop());
    // The curves end at 0.5, 1 and 0.75; the latest end is the length until `SetLength` replaces
    // it.
    EXPECT_FLOAT_EQ(clip->Length(), 1) << "the last key's time";
    EXPECT_EQ(clip->Curves()[0].Channel(), AnimatedChannel::Scale);
    EXPECT_EQ(clip->Curves()[0].Axis(), 1);
    EXPECT_EQ(clip->Curves()[0].path, "Icon");
    EXPECT_EQ(clip->Curves()[1].Channel(), AnimatedChannel::Rotation);
    EXPECT_EQ(clip->Curves()[1].Axis(), 2);
    EXPECT_EQ(clip->Curves()[1].curve.keys[0].interpolation, KeyInterpolation::Constant);
    // "glow" is none of the transform's channels, so it is taken as a plain float property.
    EXPECT_EQ(clip->Curves()[2].Channel(), AnimatedChannel::Float);
    EXPECT_FALSE(clip->Fault());
    clip->SetLength(2);
    EXPECT_FLOAT_EQ(clip->Length(), 2);
}

TEST(AnimationClip, TellsTheFaultOfKeysOutOfOrder) {
    const struct {
        const char* json;
        const char* fault;
    } cases[] = {
        {R"({"type": "AnimationClip", "curves": [{"property": "position.x",
            "keys": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}]})",
         "the keys of \"position.x\" do not rise in time"},
        {R"({"type": "AnimationClip", "curves": [{"property": "a", "keys": [{"time": 1}, {"time": 1}]}]})",
         "the keys of \"a\" do not rise in time"},
        {R"({"type": "AnimationClip", "length": -1})", "the length -1 is not a time"},
        {R"({"type": "AnimationClip", "curves": [{"path": "X", "keys": []}]})", "a curve of \"X\" names no property"},
    };
    // Times must rise strictly, as 1 followed by 1 is a fault too. A curve without a property is
    // reported by its path.
    for (const auto& c : cases) EXPECT_EQ(ClipFrom(c.json)->Fault(), c.fault);
}

} // namespace
