#pragma once
// Easing curves: progress in [0, 1] in, eased progress out. Every curve gives exactly 0 at 0 and
// exactly 1 at 1, so a tween lands on its end value; Back and Elastic overshoot in between.

namespace mv {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,  // the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// `t` is clamped to [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace mv
