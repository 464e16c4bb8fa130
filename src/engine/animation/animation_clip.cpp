/*
 * Evaluates keyed curves over time and works out which value each curve drives. `Channel` and
 * `Axis` parse the property text afresh on each call through the same helper, so they agree with
 * each other, and a text that is not a transform component counts as a float. `Evaluate` searches
 * the keys by time and so relies on rising times, which `Fault` checks when asked.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {
namespace {

struct ChannelName {
    std::string_view prefix;
    AnimatedChannel channel;
};

constexpr std::array<ChannelName, 3> kTransformChannels = {{
    {"position.", AnimatedChannel::Position},
    {"rotation.", AnimatedChannel::Rotation},
    {"scale.", AnimatedChannel::Scale},
}};

/// The channel and axis of a property such as "scale.y"; none for a float's name.
std::optional<std::pair<AnimatedChannel, int>> TransformProperty(std::string_view property) {
    for (const ChannelName& name : kTransformChannels) {
        // Exactly one character may follow the prefix, so "position." and "position.xy" are passed
        // over. "rotation.z" has 9 + 1 characters and gives the axis 'z' - 'x' = 2.
        if (property.size() != name.prefix.size() + 1 || !property.starts_with(name.prefix)) continue;
        const char axis = property.back();
        if (axis >= 'x' && axis <= 'z') return std::pair(name.channel, axis - 'x');
    }
    return std::nullopt;
}

const bool registered = (RegisterTypes<AnimationClip>(), true);

} // namespace

void Keyframe::Describe(Description<Keyframe> key) {
    key.Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("interpolation", &Keyframe::interpolation);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // Written as a negation so that a NaN time also ends here. Past this line the first key is not
    // later than `time`, so `after` is never the first key and `std::prev` below is valid.
    if (!(time > keys.front().time)) return keys.front().value;
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    if (after == keys.end()) return keys.back().value;
    const Keyframe& before = *std::prev(after);
    if (before.interpolation == KeyInterpolation::Constant) return before.value;
    const float span = after->time - before.time;
    // `before.time <= time < after->time`, so the span is above zero. Keys (0, 1) and (0.5, 2) at
    // time 0.25 give 1 + 1 * (0.25 / 0.5) = 1.5.
    return before.value + (after->value - before.value) * ((time - before.time) / span);
}

void AnimationCurve::Describe(Description<AnimationCurve> curve) {
    curve.Field("keys", &AnimationCurve::keys);
}

void CurveBinding::Describe(Description<CurveBinding> binding) {
    binding.Field("path", &CurveBinding::path).Field("property", &CurveBinding::property);
    // Puts the keys directly on the binding, so that the stored form has no nested curve object.
    binding.Property(
        "keys", [](const CurveBinding& b) { return b.curve.keys; },
        [](CurveBinding& b, std::vector<Keyframe> keys) { b.curve.keys = std::move(keys); });
}

AnimatedChannel CurveBinding::Channel() const {
    const auto transform = TransformProperty(property);
    return transform ? transform->first : AnimatedChannel::Float;
}

int CurveBinding::Axis() const {
    const auto transform = TransformProperty(property);
    return transform ? transform->second : 0;
}

void AnimationClip::Describe(Description<AnimationClip> clip) {
    clip.Field("length", &AnimationClip::length_)
        .Field("loop", &AnimationClip::loop_)
        .Field("curves", &AnimationClip::curves_);
}

float AnimationClip::Length() const {
    // Zero stands for no length given. Otherwise the last key of each curve is enough, as times
    // rise: curves that end at 0.5 and 1.2 give 1.2.
    if (length_ > 0) return length_;
    float last = 0;
    for (const CurveBinding& binding : curves_) {
        if (!binding.curve.keys.empty()) last = std::max(last, binding.curve.keys.back().time);
    }
    return last;
}

std::optional<std::string> AnimationClip::Fault() const {
    // The negated comparison catches NaN together with negative lengths; infinity passes it and
    // needs its own test.
    if (!(length_ >= 0) || std::isinf(length_)) return fmt::format("the length {} is not a time", length_);
    for (const CurveBinding& binding : curves_) {
        const std::vector<Keyframe>& keys = binding.curve.keys;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!std::isfinite(keys[i].time) || !std::isfinite(keys[i].value)) {
                return fmt::format("the curve of \"{}\" has a key that is no number", binding.property);
            }
            // Equal times are refused too, not only falling ones.
            if (i > 0 && !(keys[i].time > keys[i - 1].time)) {
                return fmt::format("the keys of \"{}\" do not rise in time", binding.property);
            }
        }
        if (binding.property.empty()) return fmt::format("a curve of \"{}\" names no property", binding.path);
    }
    return std::nullopt;
}

} // namespace Engine
