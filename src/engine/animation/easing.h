#pragma once

namespace Engine {

/// The shapes that a tween's progress can take from its start to its end: each family eases in (slow at the start),
/// out (slow at the end) or both.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The eased progress for a progress `t` from 0 to 1, which is held to that range. It is 0 at 0 and 1 at 1; the back
/// and elastic shapes overshoot in between.
float Eased(Ease ease, float t);

} // namespace Engine
