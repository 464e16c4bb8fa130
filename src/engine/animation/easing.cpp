/*
 * Turns linear progress into eased progress with a closed formula for each shape. Eased holds its
 * input to 0 to 1, then picks the formula, using the power and bounce helpers where families share
 * one. The in-out shapes join two scaled halves that meet at 0.5. Nothing is stored between calls,
 * so the same input gives the same result.
 */
#include "engine/animation/easing.h"

#include "engine/base/math.h"

#include <cmath>

namespace Engine {
namespace {

constexpr float kBack = 1.70158F;
constexpr float kBackInOut = kBack * 1.525F;
// Angular steps for the elastic sines. InElastic and OutElastic multiply t by 10, so one wave
// spans 3 / 10 = 0.3 of the progress; InOutElastic multiplies by 20, which gives 4.5 / 20 = 0.225.
constexpr float kElastic = 2 * kPi / 3;
constexpr float kElasticInOut = 2 * kPi / 4.5F;

float Power(float t, int exponent) {
    float result = 1;
    for (int i = 0; i < exponent; ++i) result *= t;
    return result;
}

/// In, out and in-out of t to a power.
float InPower(float t, int n) {
    return Power(t, n);
}
float OutPower(float t, int n) {
    return 1 - Power(1 - t, n);
}
// The factor 2^(n-1) makes the first half reach 0.5 at the middle, where the second half starts.
// For n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
float InOutPower(float t, int n) {
    return t < 0.5F ? Power(2, n - 1) * Power(t, n) : 1 - Power(-2 * t + 2, n) / 2;
}

// Four parabolas in a row. As kScale is kSpan squared, the first reaches 1 at t = 1 / kSpan; each
// later one is shifted to its own lowest point and raised to it. For t = 0.5 the second arc gives
// 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
    constexpr float kScale = 7.5625F;
    constexpr float kSpan = 2.75F;
    if (t < 1 / kSpan) return kScale * t * t;
    if (t < 2 / kSpan) {
        t -= 1.5F / kSpan;
        return kScale * t * t + 0.75F;
    }
    if (t < 2.5F / kSpan) {
        t -= 2.25F / kSpan;
        return kScale * t * t + 0.9375F;
    }
    t -= 2.625F / kSpan;
    return kScale * t * t + 0.984375F;
}

} // namespace

float Eased(Ease ease, float t) {
    // The circular shapes rely on this too: beyond 1, the term under the root would be negative.
    t = Clamp01(t);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InExpo:
        // The power alone gives 2^-10 at 0, not 0, so the end is set exactly. The other
        // exponential and the elastic shapes treat their ends likewise.
        return t == 0 ? 0 : std::exp2(10 * t - 10);
    case Ease::OutExpo:
        return t == 1 ? 1 : 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
        if (t == 0 || t == 1) return t;
        return t < 0.5F ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5F ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - Power(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InBack:
        return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack:
        return 1 + (kBack + 1) * Power(t - 1, 3) + kBack * Power(t - 1, 2);
    case Ease::InOutBack:
        return t < 0.5F ? Power(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut) / 2
                        : (Power(2 * t - 2, 2) * ((kBackInOut + 1) * (2 * t - 2) + kBackInOut) + 2) / 2;
    case Ease::InElastic:
        if (t == 0 || t == 1) return t;
        return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75F) * kElastic);
    case Ease::OutElastic:
        if (t == 0 || t == 1) return t;
        return std::exp2(-10 * t) * std::sin((10 * t - 0.75F) * kElastic) + 1;
    case Ease::InOutElastic:
        if (t == 0 || t == 1) return t;
        return t < 0.5F ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125F) * kElasticInOut)) / 2
                        : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125F) * kElasticInOut) / 2 + 1;
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5F ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

} // namespace Engine
