// Easing curves: every curve starts at 0 and ends at 1, in-out curves are half way at the
// middle, out curves mirror in curves, and names map both ways.
#include <gtest/gtest.h>

#include <string>

#include "packages/tween/Ease.h"

namespace {

using tween::Ease;

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
  for (Ease e : tween::AllEases()) {
    std::string name(tween::EaseName(e));
    EXPECT_NEAR(tween::Evaluate(e, 0), 0.0f, 1e-5f) << name;
    EXPECT_NEAR(tween::Evaluate(e, 1), 1.0f, 1e-5f) << name;
  }
  EXPECT_EQ(tween::AllEases().size(), 31u);
}

TEST(EaseTest, FamiliesAreConsistent) {
  // Each family's in, out and in-out forms, in that order in the list after "linear".
  auto all = tween::AllEases();
  for (size_t i = 1; i + 2 < all.size(); i += 3) {
    Ease in = all[i], out = all[i + 1], inOut = all[i + 2];
    std::string name(tween::EaseName(inOut));
    EXPECT_NEAR(tween::Evaluate(inOut, 0.5f), 0.5f, 1e-5f) << name;
    for (float t = 0; t <= 1.0f; t += 0.05f) {
      // Out is in played backwards, upside down.
      EXPECT_NEAR(tween::Evaluate(out, t), 1 - tween::Evaluate(in, 1 - t), 1e-4f) << name << " " << t;
      // In-out is symmetric about the middle.
      EXPECT_NEAR(tween::Evaluate(inOut, t), 1 - tween::Evaluate(inOut, 1 - t), 1e-4f) << name << " " << t;
    }
  }
}

TEST(EaseTest, CurvesWithoutOvershootStayInRangeAndRise) {
  const Ease calm[] = {Ease::Linear, Ease::InQuad, Ease::OutCubic, Ease::InOutQuart, Ease::InQuint,
                       Ease::InOutSine, Ease::OutExpo, Ease::InCirc, Ease::OutCirc, Ease::InOutCirc};
  for (Ease e : calm) {
    float prev = 0;
    for (float t = 0.01f; t <= 1.0f; t += 0.01f) {
      float v = tween::Evaluate(e, t);
      EXPECT_GE(v, prev - 1e-6f) << tween::EaseName(e) << " " << t;
      EXPECT_LE(v, 1.0f + 1e-6f) << tween::EaseName(e);
      prev = v;
    }
  }
  // Back curves dip below zero before they rise; elastic and bounce stay below 1 until late.
  EXPECT_LT(tween::Evaluate(Ease::InBack, 0.2f), 0.0f);
  EXPECT_GT(tween::Evaluate(Ease::OutBack, 0.8f), 1.0f);
  EXPECT_NEAR(tween::Evaluate(Ease::Linear, 0.3f), 0.3f, 1e-6f);
  EXPECT_NEAR(tween::Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6f);
  EXPECT_NEAR(tween::Evaluate(Ease::OutBounce, 1 / 2.75f), 1.0f, 1e-5f);  // first touch down
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRejected) {
  for (Ease e : tween::AllEases()) {
    Ease back = Ease::Linear;
    ASSERT_TRUE(tween::EaseFromName(tween::EaseName(e), &back)) << tween::EaseName(e);
    EXPECT_EQ(back, e);
  }
  Ease e = Ease::InQuad;
  EXPECT_TRUE(tween::EaseFromName("easeInOutBounce", &e));
  EXPECT_EQ(e, Ease::InOutBounce);
  EXPECT_FALSE(tween::EaseFromName("easeInOutWobble", &e));
  EXPECT_EQ(e, Ease::InOutBounce);
}

}  // namespace
