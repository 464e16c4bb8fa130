// How an animator's layers set the values of the objects that they animate.

#include "engine/animation/animator.h"

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"

#include <array>
#include <cmath>
#include <set>

namespace Engine {
namespace {

using Axes = std::array<std::optional<float>, 3>;

/// The values that the state of one layer gives one channel of one object.
struct Sampled {
    Ref<SceneObject> object;
    AnimatedChannel channel;
    std::string name;
    // An axis that no curve drives stays empty, and the object then keeps its present value there.
    // A float channel is read from slot 0 alone.
    Axes values;
};

using Key = std::tuple<int, AnimatedChannel, std::string_view>;

/// The time within one play of a clip.
float ClipTime(const AnimationClip& clip, float time) {
    const float length = clip.Length();
    if (length <= 0) return 0;
    if (!clip.Loop()) return std::clamp(time, 0.0F, length);
    // The result of fmod takes the sign of the time, so a negative one is moved up by one length:
    // with a length of 2, a time of 5 gives 1 and a time of -0.5 gives 1.5.
    const float within = std::fmod(time, length);
    return within < 0 ? within + length : within;
}

/// Logs a clip's fault once in the process.
bool Playable(const AnimationClip& clip) {
    static std::set<int> reported;
    const std::optional<std::string> fault = clip.Fault();
    // The insert is reached only for a faulty clip and succeeds once per instance, so later poses
    // skip the clip without filling the log.
    if (fault && reported.insert(clip.InstanceId()).second) {
        Log::Error("The animation clip \"{}\" is not played: {}.", clip.Name(), *fault);
    }
    return !fault;
}

Vector3 Read(const Transform& transform, AnimatedChannel channel) {
    switch (channel) {
    case AnimatedChannel::Position:
        return transform.LocalPosition();
    case AnimatedChannel::Rotation:
        return transform.LocalEulerAngles();
    default:
        return transform.LocalScale();
    }
}

Vector3 Filled(const Axes& axes, Vector3 present) {
    for (int i = 0; i < 3; ++i) {
        if (axes[static_cast<std::size_t>(i)]) present[i] = *axes[static_cast<std::size_t>(i)];
    }
    return present;
}

// Blends from what the transform holds now towards the sample. Rotation curves hold Euler angles,
// so the undriven angles are filled in first and the whole is turned into one quaternion, which is
// blended by slerp rather than angle by angle.
void SetTransform(const Sampled& sampled, float weight) {
    Transform& transform = *sampled.object->GetTransform();
    const Vector3 present = Read(transform, sampled.channel);
    const Vector3 sampledValue = Filled(sampled.values, present);
    if (sampled.channel == AnimatedChannel::Rotation) {
        const Quaternion rotation = FromEuler(sampledValue);
        transform.SetLocalRotation(weight >= 1 ? rotation : glm::slerp(transform.LocalRotation(), rotation, weight));
        return;
    }
    const Vector3 value = Lerp(present, sampledValue, weight);
    if (sampled.channel == AnimatedChannel::Position) {
        transform.SetLocalPosition(value);
    } else {
        transform.SetLocalScale(value);
    }
}

void SetFloat(const Sampled& sampled, float weight) {
    for (AnimatedProperties* target : sampled.object->GetComponents<AnimatedProperties>()) {
        const std::optional<float> present = target->AnimatedFloat(sampled.name);
        if (!present) continue;
        target->SetAnimatedFloat(sampled.name, Lerp(*present, sampled.values[0].value_or(*present), weight));
    }
}

} // namespace

Ref<SceneObject> Animator::Bound(const std::string& path) {
    const auto found = bound_.find(path);
    // An entry counts only while its object is still there. An empty one leads to a new search, so
    // a child that appears later under the path is found.
    if (found != bound_.end() && found->second) return found->second;
    Ref<SceneObject> object = Owner()->FindChild(path);
    bound_[path] = object;
    return object;
}

// Layers are applied in order, each blending over what the ones before it wrote. If layer 0 at
// weight 1 sets a float to 10 and layer 1 at weight 0.25 samples 20, the result is 12.5.
void Animator::ApplyPose() {
    for (std::size_t index = 0; index < layers_.size(); ++index) {
        const Layer& layer = layers_[index];
        if (!layer.started || layer.weight <= 0) continue;
        if (layer.current.state < 0) continue;
        const Ref<AnimationClip>& clip = StateOf(static_cast<int>(index), layer.current.state).clip;
        if (!clip || !Playable(*clip)) continue;
        const float time = ClipTime(*clip, layer.current.time);
        std::map<Key, Sampled> sampled;
        for (const CurveBinding& binding : clip->Curves()) {
            const Ref<SceneObject> object = Bound(binding.path);
            if (!object) continue;
            const AnimatedChannel channel = binding.Channel();
            // The name is part of the key for floats only, so that the axes of one transform
            // channel share an entry and are written together.
            const std::string_view name = channel == AnimatedChannel::Float ? std::string_view(binding.property) : "";
            auto [entry, made] = sampled.try_emplace(Key{object.InstanceId(), channel, name});
            if (made) entry->second = {object, channel, std::string(name), {}};
            entry->second.values[static_cast<std::size_t>(binding.Axis())] = binding.curve.Evaluate(time);
        }
        for (const auto& [key, values] : sampled) {
            // Setting a float runs code of the component, which may have destroyed an object
            // sampled above, so the reference is tested again.
            if (!values.object) continue;
            if (values.channel == AnimatedChannel::Float) {
                SetFloat(values, layer.weight);
            } else {
                SetTransform(values, layer.weight);
            }
        }
    }
}

} // namespace Engine
