// Tweens: timing and exact end values, delays, speeds, completion calls by name and by
// function, time scale, destroyed targets, cancelling and replacing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "packages/tween/Tween.h"
#include "packages/tween/TweenSystem.h"

namespace {

using namespace engine;
using tween::Tween;

// Runs tweens on a box in frames of 0.1 s and checks the values they leave at chosen frames,
// including the one on which they end. The engine's step drives the tween system, which moves the
// targets and then makes the completion calls. This component is the receiver for calls made by
// method name: it counts them and notes the time. Final positions are often compared with exact
// equality, because a finished tween must land on its target and not merely near it.
class Listener : public Component {
  LR_COMPONENT(Listener)
 public:
  LR_METHODS(LR_METHOD(LoadLevelFailed))
  int calls = 0;
  // Stays at -1 until the first call, a time the clock does not give here.
  double at = -1;
  void LoadLevelFailed() {
    ++calls;
    at = Time::Now();
  }
};

struct TweenTest : ::testing::Test {
  // Must come before the system and the box, which are both created from it.
  Engine eng;
  tween::TweenSystem* system = eng.AddSystem(std::make_unique<tween::TweenSystem>());
  Object* box = eng.CreateObject("box");
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) eng.Step(dt);
  }
  // The scale is global, so a test that fails while it is 0 would otherwise freeze the tweens of
  // the next one.
  void TearDown() override { Time::SetScale(1); }
};

TEST_F(TweenTest, MoveReachesTheTargetExactlyAtItsEndAndThenCallsByName) {
  auto* l = box->AddComponent<Listener>();
  Tween::Move(box, {10, 0, 0}, 1).OnComplete(box, "LoadLevelFailed");
  Frames(5);
  EXPECT_NEAR(box->Position().x, 5.0f, 1e-4f);  // linear by default
  Frames(4);
  EXPECT_LT(box->Position().x, 10.0f);
  EXPECT_EQ(l->calls, 0);
  Frames(1);
  EXPECT_EQ(box->Position().x, 10.0f);
  EXPECT_EQ(l->calls, 1);
  // The call comes in the tenth frame, the same one that puts the box on its target.
  EXPECT_NEAR(l->at, 1.0, 1e-6);
  Frames(5);
  EXPECT_EQ(l->calls, 1);
  EXPECT_FALSE(Tween::IsTweening(box));
}

TEST_F(TweenTest, EasingShapesTheWayButNotTheEnds) {
  Tween::MoveLocal(box, {0, 4, 0}, 1).Ease("easeInOutSine");
  Frames(2);
  EXPECT_NEAR(box->LocalPosition().y, 4 * tween::Evaluate(tween::Ease::InOutSine, 0.2f), 1e-4f);
  Frames(8);
  EXPECT_EQ(box->LocalPosition().y, 4.0f);
}

// The move runs from 4, not from the 0 the box had when the tween was created. Half way through
// its second it is therefore at 4 + 3 = 7, where a start value read too early would give 5.
TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  Tween::Move(box, {10, 0, 0}, 1).Delay(0.5f);
  Frames(3);
  EXPECT_EQ(box->Position().x, 0.0f);
  box->SetPosition({4, 0, 0});  // moved by something else during the delay
  // The frame that ends the delay only reads the start value; the box has not moved yet.
  Frames(2);                    // delay over at 0.5 s
  EXPECT_NEAR(box->Position().x, 4.0f, 1e-4f);
  Frames(5);
  EXPECT_NEAR(box->Position().x, 4 + 6 * 0.5f, 1e-4f);
  Frames(5);
  EXPECT_EQ(box->Position().x, 10.0f);
}

TEST_F(TweenTest, SpeedSetsTheDurationFromTheDistance) {
  struct Case {
    const char* what;
    // A function rather than a ready tween, so that each tween is created only after the loop has
    // put the box back to its starting pose.
    std::function<Tween()> start;
    int frames;  // of 0.1 s until done
  };
  // Duration is distance over speed: 6 / 3 = 2 s, 1 / 5 = 0.2 s and 164.127 / 120 = 1.37 s. The
  // last is still running after 13 frames and ends in the 14th.
  const Case cases[] = {
      {"move 6 m at 3 m/s", [&] { return Tween::Move(box, {6, 0, 0}, tween::Speed{3}); }, 20},
      {"scale by 1 at 5/s", [&] { return Tween::Scale(box, {2, 1, 1}, tween::Speed{5}); }, 2},
      // The short way from 0 to -164.127 degrees at 120 degrees per second.
      {"turn at 120 deg/s",
       [&] { return Tween::RotateLocal(box, {0, -164.127f, 0}, tween::Speed{120}); }, 14},
  };
  for (const Case& c : cases) {
    box->SetLocalPosition({});
    box->SetLocalScale({1, 1, 1});
    box->SetLocalRotation({});
    Tween t = c.start();
    Frames(c.frames - 1);
    EXPECT_TRUE(t.IsRunning()) << c.what;
    Frames(1);
    EXPECT_FALSE(t.IsRunning()) << c.what;
  }
  EXPECT_NEAR(Quat::Angle(box->LocalRotation(), Quat::Euler(0, -164.127f, 0)), 0.0f, 0.1f);
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
  box->SetLocalEulerAngles({0, 350, 0});
  Tween::RotateLocal(box, {0, 10, 0}, 1);
  Frames(5);
  // From 350 to 10 the short way is 20 degrees through 0, so half way is 0. The long way would be
  // at 180 here.
  EXPECT_NEAR(Quat::Angle(box->LocalRotation(), Quat::Euler(0, 0, 0)), 0.0f, 0.1f);
  Frames(5);
  EXPECT_NEAR(Quat::Angle(box->LocalRotation(), Quat::Euler(0, 10, 0)), 0.0f, 0.1f);
}

TEST_F(TweenTest, AxesLimitWhichComponentsMove) {
  box->SetLocalPosition({1, 2, 3});
  // The 99 must have no effect, as z is not among the chosen axes.
  Tween::MoveLocal(box, {-456, -456, 99}, 0.5f).Axes(tween::XY);
  Frames(5);
  EXPECT_EQ(box->LocalPosition().x, -456.0f);
  EXPECT_EQ(box->LocalPosition().y, -456.0f);
  EXPECT_EQ(box->LocalPosition().z, 3.0f);
}

TEST_F(TweenTest, TimeScaleZeroHoldsTweensUnlessTheyRunOnUnscaledTime) {
  Object* other = eng.CreateObject("other");
  Tween::Move(box, {10, 0, 0}, 1);
  Tween::Move(other, {10, 0, 0}, 1).UseUnscaledTime();
  Frames(3);
  Time::SetScale(0);
  Frames(20);
  EXPECT_NEAR(box->Position().x, 3.0f, 1e-4f);
  EXPECT_EQ(other->Position().x, 10.0f);
  Time::SetScale(1);
  // The held tween had used 0.3 s, so seven frames finish it. Time spent at scale 0 must not count
  // towards its end.
  Frames(7);
  EXPECT_EQ(box->Position().x, 10.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsQuietly) {
  Object* listener = eng.CreateObject("listener");
  auto* l = listener->AddComponent<Listener>();
  bool called = false;
  // The receiver is a separate object that stays alive, so a count of 0 means that the call was
  // not made, not that nobody was there to take it.
  Tween::Move(box, {10, 0, 0}, 1).OnComplete(listener, "LoadLevelFailed").OnComplete([&] { called = true; });
  Frames(3);
  Destroy(box);
  Frames(10);
  EXPECT_EQ(l->calls, 0);
  EXPECT_FALSE(called);
  EXPECT_EQ(system->Count(), 0u);
}

TEST_F(TweenTest, CompletionWithoutAReceiverOrWithAGoneTargetIsHarmless) {
  // The log is shared, so earlier lines have to go before the check that it stays empty.
  ClearLog();
  Object* gone = eng.CreateObject("gone");
  Tween::Move(box, {1, 0, 0}, 0.2f).OnComplete(box, "NoSuchMethod");
  Tween::Move(eng.CreateObject("b2"), {1, 0, 0}, 0.2f).OnComplete(gone, "LoadLevelFailed");
  // The receiver goes while the tween is still running; the tween itself has a living target and
  // runs to its end.
  Destroy(gone);
  Frames(3);
  EXPECT_EQ(box->Position().x, 1.0f);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(TweenTest, CancelByIdOrByObjectStopsWhereItIs) {
  Object* other = eng.CreateObject("other");
  Tween a = Tween::Move(box, {10, 0, 0}, 1);
  Tween::Scale(other, {3, 3, 3}, 1);
  Tween::Move(other, {5, 0, 0}, 1);
  Frames(2);
  a.Cancel();
  Tween::CancelAll(other);
  Frames(10);
  // Values after two of ten frames: 10 * 0.2 = 2, 5 * 0.2 = 1 and a scale of 1 + 2 * 0.2 = 1.4.
  // The ten further frames would have finished all three tweens.
  EXPECT_NEAR(box->Position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(other->Position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(other->LocalScale().x, 1.4f, 1e-4f);
  EXPECT_FALSE(Tween::IsTweening(other));
}

TEST_F(TweenTest, ANewerTweenOfTheSameKindTakesOver) {
  Tween first = Tween::MoveLocal(box, {10, 0, 0}, 1);
  Frames(5);
  // Starts from the 5 reached so far. If the first tween were still running, it would go on
  // pulling the box towards 10.
  Tween second = Tween::MoveLocal(box, {0, 0, 0}, 0.5f);
  Tween spin = Tween::RotateLocal(box, {0, 90, 0}, 0.5f);  // another kind runs alongside
  Frames(1);
  EXPECT_FALSE(first.IsRunning());
  EXPECT_TRUE(second.IsRunning());
  Frames(4);
  EXPECT_EQ(box->LocalPosition().x, 0.0f);
  EXPECT_FALSE(spin.IsRunning());
  EXPECT_NEAR(Quat::Angle(box->LocalRotation(), Quat::Euler(0, 90, 0)), 0.0f, 0.1f);
}

TEST_F(TweenTest, ValueTweenFeedsItsCallbackAndEndsOnTheTarget) {
  std::vector<float> seen;
  bool done = false;
  Tween::Value(box, 1, 0, 0.5f, [&](float v) { seen.push_back(v); }).OnComplete([&] { done = true; });
  Frames(6);
  // The callback gets 0.8, 0.6, 0.4, 0.2 and 0: the start value 1 is not reported, and the sixth
  // frame adds nothing.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_NEAR(seen[0], 0.8f, 1e-4f);
  EXPECT_EQ(seen.back(), 0.0f);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, TweenStartedDuringAFrameCountsFromThatFrame) {
  // Started from a completion call at t = 0.5: the follow-up runs 0.5 .. 1.5.
  Tween::Move(box, {1, 0, 0}, 0.5f).OnComplete([&] { Tween::Move(box, {2, 0, 0}, 1); });
  Frames(5);
  EXPECT_EQ(box->Position().x, 1.0f);
  Frames(5);
  // Five frames into the follow-up make exactly half of its way from 1 to 2. Counting one frame
  // too many or too few would show as 1.6 or 1.4.
  EXPECT_NEAR(box->Position().x, 1.5f, 1e-4f);
  Frames(5);
  EXPECT_EQ(box->Position().x, 2.0f);
}

}  // namespace
