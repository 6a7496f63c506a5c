// The throttle's road to the train: target speeds along the line, the tutorial holding the
// throttle back, wheel animation speeds, the lowering sound and putting a lost cart back.
#include <gtest/gtest.h>

#include "LevelFixture.h"

namespace leveltest {
namespace {

TEST(SpeedControlWheels, SpeedFromThrottle) {
  struct Case {
    float value, max, speed;
  };
  for (Case c : {Case{0, 20, 0}, {1, 20, 0.5f}, {5, 20, 0.5f}, {5.3f, 20, 0.5f}, {6, 20, 0.45f},
                 {10, 20, 0.75f}, {20, 20, 1.5f}, {4, 10, 0.6f}, {3, 0, 0}})
    EXPECT_FLOAT_EQ(SpeedControl::WheelSpeed(c.value, c.max), c.speed) << c.value << "/" << c.max;
}

using SpeedControlTest = LevelFixture;

TEST_F(SpeedControlTest, ThrottleBecomesTheTargetSpeedOfEveryPieceOfTheLine) {
  Build();
  Frames(2);
  ASSERT_EQ(sc->courses[0].track.Get(), first);
  EXPECT_EQ(cart->CurrentTrack(), first);
  throttle->SetValue(8);
  Frames(1);
  for (auto* p : {first, second}) {
    EXPECT_EQ(p->acceleration.targetSpeed, 8);
    EXPECT_EQ(p->brakes.targetSpeed, 8);
  }
  EXPECT_EQ(throttle->Value(), 8);
  EXPECT_EQ(sc->courses[0].lastSliderValue, 8);
  Run(5);
  EXPECT_NEAR(cart->Speed(), 8, 0.01);
  EXPECT_GT(cart->DistanceOnTrack(), 10);
}

TEST_F(SpeedControlTest, TutorialHoldsTheThrottleBackUntilItLetsGo) {
  Build();
  Frames(2);
  gm->offControl = true;
  throttle->SetValue(12);
  Frames(5);
  EXPECT_EQ(speedText->text, "84");  // the display still follows the finger
  EXPECT_EQ(first->acceleration.targetSpeed, 0);
  gm->offControl = false;
  Frames(1);
  EXPECT_EQ(first->acceleration.targetSpeed, 12);
  EXPECT_EQ(second->brakes.targetSpeed, 12);
}

TEST_F(SpeedControlTest, WheelAnimatorsFollowTheAppliedThrottle) {
  Build();
  Frames(2);
  struct Case {
    float value, speed;
  };
  for (Case c : {Case{1, 0.5f}, {10, 0.75f}, {0, 0}, {20, 1.5f}}) {
    throttle->SetValue(c.value);
    Frames(1);
    EXPECT_FLOAT_EQ(wheels->speed, c.speed) << c.value;
    EXPECT_FLOAT_EQ(wheels->GetFloat("Speed"), c.speed) << c.value;
  }
}

TEST_F(SpeedControlTest, LoweringTheThrottlePlaysOneSoundPerChange) {
  struct Case {
    const char* sound;
    float from, to;
    int copies;
  };
  for (Case c : {Case{"On", 10, 6, 1}, {"On", 6, 10, 0}, {"Off", 10, 6, 0}}) {
    SCOPED_TRACE(std::string(c.sound) + " " + std::to_string(c.to));
    TearDown();
    SetUp();
    Prefs::SetString("Sound", c.sound);
    Build();
    Frames(2);
    throttle->SetValue(c.from);
    Frames(1);
    int before = CountRoots("LowerSound");
    throttle->SetValue(c.to);
    Frames(3);
    EXPECT_EQ(CountRoots("LowerSound") - before, c.copies);
    // Each copy goes 2 s after it was made.
    Run(2.1);
    EXPECT_EQ(CountRoots("LowerSound"), 0);
  }
}

TEST_F(SpeedControlTest, EachStepOfTheBrakePlaysTheLoweringSound) {
  Build();
  Frames(2);
  throttle->SetValue(5);
  Frames(1);
  gm->StopButtonEnter();
  Frames(6);
  EXPECT_EQ(throttle->Value(), 0);
  EXPECT_EQ(CountRoots("LowerSound"), 5);
  EXPECT_EQ(first->acceleration.targetSpeed, 0);
}

TEST_F(SpeedControlTest, CartOffTheLineIsPutBackOnItsFirstPiece) {
  Build();
  Frames(2);
  cart->SetCurrentTrack(nullptr);
  cart->gameObject->SetPosition({50, 0, 50});
  throttle->SetValue(3);
  Frames(1);
  EXPECT_EQ(cart->CurrentTrack(), first);
  Vec3 p = cart->gameObject->Position();
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.z, 0, 0.2);  // one physics step of riding at most
}

TEST_F(SpeedControlTest, LineThatLoopsBackIsWalkedOnce) {
  Build();
  second->nextTrack = first;  // a closed circuit
  Frames(2);
  throttle->SetValue(4);
  Frames(1);
  EXPECT_EQ(first->acceleration.targetSpeed, 4);
  EXPECT_EQ(second->acceleration.targetSpeed, 4);
  // A loop that closes past the first piece ends the walk too.
  first->nextTrack = second;
  second->nextTrack = second;
  throttle->SetValue(6);
  Frames(1);
  EXPECT_EQ(second->acceleration.targetSpeed, 6);
}

TEST_F(SpeedControlTest, UpdateTrackSpeedReappliesTheThrottleToANewlyJoinedLine) {
  Build();
  Frames(2);
  second->nextTrack = nullptr;
  first->nextTrack = nullptr;
  throttle->SetValue(7);
  Frames(1);
  EXPECT_EQ(second->acceleration.targetSpeed, 0);
  first->nextTrack = second;  // a junction thrown
  sc->UpdateTrackSpeed();
  // The throttle itself drops by a hundredth, which makes the next frame apply it again.
  EXPECT_FLOAT_EQ(throttle->Value(), 6.99f);
  Frames(1);
  EXPECT_FLOAT_EQ(second->acceleration.targetSpeed, 6.99f);
  EXPECT_FLOAT_EQ(first->brakes.targetSpeed, 6.99f);
  // It is a lowering like any other, so the lowering sound plays once.
  EXPECT_EQ(CountRoots("LowerSound"), 1);
}

}  // namespace
}  // namespace leveltest
