/*
 * Computes the easing curves and translates between curve values and their names. Evaluate picks a
 * formula by enum value; several in-out curves are built from their in form, and the three bounce
 * curves share one helper. A single constant table backs both name lookups and the list of all
 * curves, so these agree with each other.
 */
#include "packages/tween/Ease.h"

#include <array>
#include <cmath>

namespace tween {

namespace {

constexpr float kPi = 3.14159265358979323846f;

struct Entry {
  Ease ease;
  std::string_view name;
};

// Lookups scan and compare, so row order matters only to AllEases. The size must grow with the
// enum: too few rows for the stated size would leave blank entries that read as Linear.
constexpr std::array<Entry, 31> kEases{{
    {Ease::Linear, "linear"},
    {Ease::InQuad, "easeInQuad"},       {Ease::OutQuad, "easeOutQuad"},       {Ease::InOutQuad, "easeInOutQuad"},
    {Ease::InCubic, "easeInCubic"},     {Ease::OutCubic, "easeOutCubic"},     {Ease::InOutCubic, "easeInOutCubic"},
    {Ease::InQuart, "easeInQuart"},     {Ease::OutQuart, "easeOutQuart"},     {Ease::InOutQuart, "easeInOutQuart"},
    {Ease::InQuint, "easeInQuint"},     {Ease::OutQuint, "easeOutQuint"},     {Ease::InOutQuint, "easeInOutQuint"},
    {Ease::InSine, "easeInSine"},       {Ease::OutSine, "easeOutSine"},       {Ease::InOutSine, "easeInOutSine"},
    {Ease::InExpo, "easeInExpo"},       {Ease::OutExpo, "easeOutExpo"},       {Ease::InOutExpo, "easeInOutExpo"},
    {Ease::InCirc, "easeInCirc"},       {Ease::OutCirc, "easeOutCirc"},       {Ease::InOutCirc, "easeInOutCirc"},
    {Ease::InBack, "easeInBack"},       {Ease::OutBack, "easeOutBack"},       {Ease::InOutBack, "easeInOutBack"},
    {Ease::InElastic, "easeInElastic"}, {Ease::OutElastic, "easeOutElastic"}, {Ease::InOutElastic, "easeInOutElastic"},
    {Ease::InBounce, "easeInBounce"},   {Ease::OutBounce, "easeOutBounce"},   {Ease::InOutBounce, "easeInOutBounce"},
}};

constexpr std::array<Ease, 31> kAll = [] {
  std::array<Ease, 31> a{};
  for (size_t i = 0; i < kEases.size(); ++i) a[i] = kEases[i].ease;
  return a;
}();

float OutBounce(float t) {
  constexpr float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

// The in-out form of a family from its in form: first half eased in, second half mirrored.
template <typename In>
float InOut(In in, float t) {
  // With a squared in form, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
  // Both halves meet at 0.5 as long as in(1) is 1.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

// The exponent is a whole number, so pow also accepts a negative base; OutBack relies on this when
// it passes t - 1.
float Power(float t, int n) { return std::pow(t, static_cast<float>(n)); }

}  // namespace

// Does not clamp t: beyond 0..1 many curves simply extrapolate, for example InQuad gives 4 for t =
// 2.
float Evaluate(Ease e, float t) {
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  constexpr float c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return InOut([](float x) { return x * x; }, t);
    case Ease::InCubic: return Power(t, 3);
    case Ease::OutCubic: return 1 - Power(1 - t, 3);
    case Ease::InOutCubic: return InOut([](float x) { return Power(x, 3); }, t);
    case Ease::InQuart: return Power(t, 4);
    case Ease::OutQuart: return 1 - Power(1 - t, 4);
    case Ease::InOutQuart: return InOut([](float x) { return Power(x, 4); }, t);
    case Ease::InQuint: return Power(t, 5);
    case Ease::OutQuint: return 1 - Power(1 - t, 5);
    case Ease::InOutQuint: return InOut([](float x) { return Power(x, 5); }, t);
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    // The power alone would give 2^-10, about 0.001, at t = 0. The end checks in the exponential
    // and elastic curves make the ends exact.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    // The max keeps rounding or a t outside 0..1 from handing sqrt a negative number, which would
    // yield NaN.
    case Ease::InCirc: return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
    case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1 - (t - 1) * (t - 1)));
    case Ease::InOutCirc: return InOut([](float x) { return 1 - std::sqrt(std::max(0.0f, 1 - x * x)); }, t);
    // Dips below 0 before rising: t = 0.5 gives about 0.338 - 0.425 = -0.088.
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * Power(t - 1, 3) + c1 * Power(t - 1, 2);
    case Ease::InOutBack: {
      constexpr float c2 = c1 * 1.525f;
      return t < 0.5f ? (Power(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (Power(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    case Ease::InElastic:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      // The power grows the swing towards the end while the sine repeats every 0.3 of t; with c5,
      // the in-out form repeats every 0.225.
      return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
    case Ease::OutElastic:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    case Ease::InOutElastic:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                      : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    // The in form is the out form run backwards and flipped, so t = 0.5 gives 1 - 0.765625 =
    // 0.234375.
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value that is not one of the enumerators, which is then treated as linear.
  return t;
}

std::string_view EaseName(Ease e) {
  for (const Entry& x : kEases)
    if (x.ease == e) return x.name;
  return "linear";
}

bool EaseFromName(std::string_view name, Ease* out) {
  for (const Entry& x : kEases)
    if (x.name == name) {
      if (out) *out = x.ease;
      return true;
    }
  return false;
}

// The span views a constant with static lifetime, so callers may keep it.
std::span<const Ease> AllEases() { return kAll; }

}  // namespace tween
