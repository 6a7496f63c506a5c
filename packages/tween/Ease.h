// Easing curves for the value-animation package: each maps progress t in 0..1 to an eased
// fraction, 0 at the start and 1 at the end (back and elastic overshoot in between). Names
// follow the usual easing list ("linear", "easeInOutSine", ...), which is how scene data and
// game code name them.
#pragma once
#include <span>
#include <string_view>

namespace tween {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

float Evaluate(Ease e, float t);
// "linear", "easeInQuad", ..., "easeInOutBounce".
std::string_view EaseName(Ease e);
// False (and *out untouched) for an unknown name.
bool EaseFromName(std::string_view name, Ease* out);
std::span<const Ease> AllEases();

}  // namespace tween
