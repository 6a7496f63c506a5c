// The level controller: its tables, the countdown, the counters, health, the start hint, the
// click guard, the throttle display with the limit colour, braking and the speed-limit task.
#include <gtest/gtest.h>

#include <climits>

#include <cmath>

#include "LevelFixture.h"

namespace leveltest {
namespace {

// The fallback is probed from both sides: level 21, just past the last named level, and -1 both
// get 220 s.
TEST(GameManagerTables, LevelTime) {
  struct Case {
    int level;
    double seconds;
  };
  // Only the first entry names Case. The loop takes the list's element type from it, and the bare
  // braces after it convert to that type, so the first entry must keep its name.
  for (Case c : {Case{0, 120}, {1, 180}, {2, 180}, {3, 180}, {4, 200}, {5, 200}, {6, 120}, {7, 200},
                 {10, 200}, {11, 160}, {15, 160}, {16, 180}, {20, 180}, {21, 220}, {-1, 220}})
    EXPECT_EQ(GameManager::LevelTimeFor(c.level), c.seconds) << "level " << c.level;
}

TEST(GameManagerTables, ExperienceTarget) {
  struct Case {
    int level;
    int target;
  };
  for (Case c : {Case{2, 350}, {8, 350}, {12, 350}, {3, 600}, {4, 800}, {7, 800}, {10, 800},
                 {14, 800}, {15, 800}, {5, 1000}, {9, 500}, {0, 100}, {1, 100}, {6, 100}, {11, 100},
                 {16, 100}, {20, 100}, {21, 100}})
    EXPECT_EQ(GameManager::TargetXpFor(c.level, 500), c.target) << "level " << c.level;
  // Level 13 keeps whatever it had before creation.
  EXPECT_EQ(GameManager::TargetXpFor(13, 500), 500);
  // A second prior value shows that level 13 returns the argument it was given; with 500 alone, a
  // fixed 500 in the table would pass too.
  EXPECT_EQ(GameManager::TargetXpFor(13, 777), 777);
}

TEST(GameManagerTables, SpeedLimit) {
  // The index is the level, so level 5 expects 100. The values don't rise steadily: level 6 drops
  // back to 80.
  const int expected[11] = {60, 60, 60, 70, 80, 100, 80, 100, 100, 120, 120};
  for (int level = 0; level <= 10; ++level)
    EXPECT_EQ(GameManager::SpeedLimitFor(level), expected[level]) << "level " << level;
  for (int level : {11, 12, 20, -1}) EXPECT_EQ(GameManager::SpeedLimitFor(level), 80) << level;
}

TEST(GameManagerTables, CountdownText) {
  struct Case {
    double left;
    const char* text;
  };
  // Seconds are cut, never rounded up: 169.9 is 2 * 60 + 49, and a hair under 169 already reads
  // "2:48". Minutes are unpadded while time is left, so 0.3 gives "0:00"; only zero or less gives
  // "00:00". That difference lets other tests tell the last second from expiry.
  for (Case c : {Case{180, "3:00"}, {169.9, "2:49"}, {169 - 1e-12, "2:48"}, {168.99, "2:48"}, {125.4, "2:05"}, {600, "10:00"}, {60, "1:00"},
                 {59.5, "0:59"}, {0.3, "0:00"}, {0, "00:00"}, {-0.1, "00:00"}, {-500, "00:00"}})
    EXPECT_EQ(GameManager::CountdownText(c.left), c.text) << c.left;
}

using GameManagerTest = LevelFixture;

TEST_F(GameManagerTest, CreationSetsTheLevelUpAndFirstFrameMarksTheReturn) {
  Build({.level = 2, .trainSpeed = 140});
  EXPECT_EQ(GameManager::instance.Get(), gm);
  EXPECT_TRUE(gm->levelObj[2].levelObj->ActiveSelf());
  EXPECT_EQ(gm->levelTime, 180);
  EXPECT_FALSE(gm->stopTimer);
  // The throttle has 20 steps and this is the speed each one adds: 140 / 20 = 7 km/h.
  EXPECT_EQ(gm->maxSliderValue, 7);
  EXPECT_EQ(gm->targetXpPoint, 350);
  EXPECT_EQ(xpText->text, "0");
  EXPECT_EQ(speedText->text, "0");
  ASSERT_EQ(gm->carraigeQ.size(), 1u);
  EXPECT_EQ(gm->carraigeQ[0].Get(), cart->gameObject);
  // The top of the display waits 3 s, whatever happens in between.
  EXPECT_FALSE(hud->ActiveSelf());
  EXPECT_EQ(GameData::IsFrom(), "");
  Frames(1);
  EXPECT_EQ(GameData::IsFrom(), "Com");
  EXPECT_EQ(gm->speedLimit, 60);
  EXPECT_EQ(limitText->text, "60");
  ASSERT_EQ(gm->allCart.size(), 1u);
  Run(2.9);
  EXPECT_FALSE(hud->ActiveSelf());
  Run(0.2);
  EXPECT_TRUE(hud->ActiveSelf());
}

TEST_F(GameManagerTest, UnsetLocomotiveSpeedGivesNoThrottleScale) {
  Build({.trainSpeed = 0});  // not stored: the default 6 km/h divides to 0
  EXPECT_EQ(gm->maxSliderValue, 0);
  // With a scale of 0 even full throttle works out at 0 km/h, which can't exceed a limit, so the
  // limit text has to stay white.
  throttle->SetValue(20);
  EXPECT_EQ(speedText->text, "0");
  EXPECT_EQ(limitText->color, Color::White());
}

TEST_F(GameManagerTest, CountdownRunsOnScaledTimeAndStaysAtZeroAfterExpiry) {
  Build({.level = 2});
  // 180 - 10.5 leaves 169.5 s, half a second from either change of text, so a frame more or less
  // can't alter the expected "2:49".
  Run(10.5);
  EXPECT_EQ(timerText->text, "2:49");
  // Paused time does not count.
  Time::SetScale(0);
  Run(5);
  EXPECT_EQ(timerText->text, "2:49");
  Time::SetScale(1);
  // This flag holds the countdown even though scaled time is running again, a separate way to halt
  // it from the zero time scale above.
  gm->stopTimer = true;
  Run(1);
  EXPECT_EQ(timerText->text, "2:49");
  gm->stopTimer = false;
  Run(200);
  EXPECT_EQ(timerText->text, "00:00");
  // The offer opened on the frame the time was up and halted the countdown there.
  EXPECT_LE(gm->currentTime, 0);
  EXPECT_TRUE(gm->stopTimer);
}

// Whole frames make whole seconds: 660 frames of 1/60 s are 11 s exactly, and a 120-s level
// shows "00:00" on the 7,200th frame and not before.
TEST_F(GameManagerTest, TheClockCountsWholeFramesExactly) {
  Build({.level = 6});
  const double dt = 1.0 / 60;
  double start = Time::Now();
  Frames(660, dt);
  // Compared exactly on purpose: adding 1/60 to a double 660 times would gather rounding error, so
  // a clock that sums its frames would fail here.
  EXPECT_EQ(Time::Now() - start, 11.0);
  // This brings the total to 7,199 frames, leaving 1/60 s of the 120. The text is then "0:00" with
  // the timer still running; the next frame makes it "00:00".
  Frames(7200 - 660 - 1, dt);
  EXPECT_EQ(timerText->text, "0:00");
  EXPECT_FALSE(gm->stopTimer);
  Frames(1, dt);
  EXPECT_EQ(timerText->text, "00:00");
  EXPECT_EQ(gm->currentTime, 0);
  EXPECT_TRUE(gm->stopTimer);  // the save-me offer took over on that frame
  // A change of frame time or time scale carries on from where the clock stands.
  double at = Time::Now();
  Frames(3, 0.05);
  Time::SetScale(0.5);
  Frames(4, 0.05);
  Time::SetScale(1);
  // Three full frames give 3 * 0.05 = 0.15 s, and four at half scale give 4 * 0.05 * 0.5 = 0.1 s.
  EXPECT_NEAR(Time::Now() - at, 0.15 + 0.1, 1e-12);
}

TEST_F(GameManagerTest, StartTimerRestartsTheCountdown) {
  Build({.level = 6});
  Run(29.5);
  EXPECT_EQ(timerText->text, "1:30");
  // StartTimer takes its length from levelTime. One frame later slightly less than 30 s is left,
  // hence "0:29"; without the restart the text would still be near 1:30.
  gm->levelTime = 30;
  gm->StartTimer();
  Frames(1);
  EXPECT_EQ(timerText->text, "0:29");
}

// The countdown's text is made again only when the second it shows changes, yet what shows is
// always the running countdown: a text written over it is put back on the next frame.
TEST_F(GameManagerTest, CountdownTextIsKeptWhateverWritesTheField) {
  Build({.level = 6});
  Run(0.5);
  EXPECT_EQ(timerText->text, "1:59");
  timerText->text = "scribble";
  // About 119.48 s are left after this frame, so the second shown is still 1:59. The text must
  // therefore be restored without a change of second to prompt it.
  Frames(1);
  EXPECT_EQ(timerText->text, "1:59");
  Run(1);
  EXPECT_EQ(timerText->text, "1:58");
  // A different text widget takes the countdown at once.
  Text* other = MakeText("otherTimer", timerText->gameObject->Parent());
  other->text = "";
  gm->timerText = other;
  Frames(1);
  EXPECT_EQ(other->text, "1:58");
}

TEST_F(GameManagerTest, HealthStepsAndTurnsRedAtFourTenths) {
  Build();
  for (int hit = 1; hit <= 10; ++hit) {
    gm->ReduceHealth();
    EXPECT_FLOAT_EQ(gm->currentHealth, 100.0f - 10.0f * hit) << hit;
    EXPECT_NEAR(health->FillAmount(), std::max(0.0f, (100.0f - 10.0f * hit) / 100), 1e-5) << hit;
    // The red threshold includes its edge: the sixth hit leaves 40 of 100, a fill of exactly 0.4,
    // and already counts.
    EXPECT_EQ(health->color == Color::Red(), hit >= 6) << hit;
  }
}

TEST_F(GameManagerTest, PickUpsChangeTheStoreAtOnceAndTheCounterOnlyOnRefresh) {
  GameData::SetDollar(5);
  Build();
  EXPECT_EQ(dollarText->text, "5");
  gm->DollarTaken(3);
  gm->GemsTaken(2);
  EXPECT_EQ(GameData::GetTotalDollar(), 8);
  EXPECT_EQ(GameData::GetTotalGems(), 2);
  // The pick-ups are tallied apart from the stored total, which began at 5 and is now 8.
  EXPECT_EQ(gm->dollarTaken, 3);
  EXPECT_EQ(gm->gemsTaken, 2);
  EXPECT_EQ(dollarText->text, "5");
  gm->UpdateCurrency();
  EXPECT_EQ(dollarText->text, "8");
}

TEST_F(GameManagerTest, PickUpsAtTheTopOfTheRangeDoNotWrap) {
  GameData::SetDollar(INT_MAX - 1);
  GameData::SetGems(INT_MAX);
  Build();
  // INT_MAX - 1 plus 3 doesn't fit in an int, so the total has to stop at INT_MAX instead of
  // turning negative.
  gm->DollarTaken(3);
  gm->GemsTaken(2);
  EXPECT_EQ(GameData::GetTotalDollar(), INT_MAX);
  EXPECT_EQ(GameData::GetTotalGems(), INT_MAX);
  gm->UpdateCurrency();
  EXPECT_EQ(dollarText->text, std::to_string(INT_MAX));
}

TEST_F(GameManagerTest, StartHintShowsOnLevelOneFromTwoToFiveSeconds) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    // gtest calls SetUp once per test, so each pass closes the current fixture and opens a new one
    // by hand. That keeps state from leaking between cases, and gtest's own TearDown then closes
    // the last one.
    TearDown();
    SetUp();
    Build({.level = level});
    Run(1.9);
    EXPECT_FALSE(helpStart->ActiveSelf());
    Run(0.2);
    EXPECT_EQ(helpStart->ActiveSelf(), level == 1);
    Run(2.8);
    EXPECT_EQ(helpStart->ActiveSelf(), level == 1);
    Run(0.2);
    EXPECT_FALSE(helpStart->ActiveSelf());
  }
}

TEST_F(GameManagerTest, ClickGuardPlaysOneClickPerFiftyFiveHundredths) {
  // Gives each click sound a known name, so the clicks played can be counted as root objects.
  Engine::RegisterResource("Click", [](Object& o) { o.name = "ClickSound"; });
  struct Case {
    double gap;
    const char* sound;
    int clicks;
  };
  for (Case c : {Case{0.3, "On", 1}, {0.6, "On", 2}, {0.6, "Off", 0}}) {
    SCOPED_TRACE(c.gap);
    TearDown();
    SetUp();
    Prefs::SetString("Sound", c.sound);
    Build();
    Run(1);
    EXPECT_TRUE(gm->isClickable());
    Run(c.gap);
    // The gap runs from the accepted click above. After 0.3 s the second is refused and one sound
    // exists; after 0.6 s it is accepted. With sound off it is accepted too, but nothing plays.
    EXPECT_EQ(gm->isClickable(), c.gap > 0.55);
    EXPECT_EQ(CountRoots("ClickSound"), c.clicks);
  }
}

TEST_F(GameManagerTest, ThrottleDisplayAndLimitColour) {
  struct Case {
    int trainSpeed;
    float throttle;
    int limit;
    const char* shown;
    bool red;
  };
  // The throttle is cut to a whole step before scaling: 10.7 at 7 km/h a step shows 70, and 8.9
  // shows 56, not 62. Red needs a speed strictly above the limit, so 5 * 12 = 60 under a 60 sign
  // stays white.
  const Case cases[] = {
      {140, 10.7f, 60, "70", true}, {140, 8, 60, "56", false}, {140, 8.9f, 60, "56", false},
      {240, 5, 60, "60", false},    {240, 6, 60, "72", true},  {0, 20, 60, "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.throttle);
    TearDown();
    SetUp();
    Build({.trainSpeed = c.trainSpeed});
    Frames(1);
    // Set after the first frame, by which time the level has posted its own limit.
    gm->speedLimit = c.limit;
    throttle->SetValue(c.throttle);
    EXPECT_EQ(speedText->text, c.shown);
    EXPECT_EQ(limitText->color, c.red ? Color::Red() : Color::White());
    EXPECT_EQ(limitAnim->GetInteger("Index"), c.red ? 1 : 0);
  }
}

TEST_F(GameManagerTest, EngineVolumeFollowsTheThrottleAndTheMusicSwitch) {
  for (const char* music : {"On", "Off"}) {
    SCOPED_TRACE(music);
    TearDown();
    SetUp();
    Prefs::SetString("Music", music);
    Build();
    throttle->SetValue(10);
    // Throttle 10 gives 10 * 20 / 2000 = 0.1; with the music off the engine is silent at the same
    // throttle.
    EXPECT_FLOAT_EQ(engineSound->Volume(), std::string(music) == "Off" ? 0.0f : 10 * 20 / 2000.0f);
  }
}

TEST_F(GameManagerTest, LimitTextShowsItsValueButJudgesThePostedLimit) {
  Build();
  Frames(1);
  throttle->SetValue(9);  // 63 km/h
  gm->speedLimit = 80;
  // Changes the sign's text alone. The colour still compares 63 km/h with the posted 80, so it
  // stays white although 50 is shown; ChangeSpeedLimit below moves both, and 63 against 60 turns
  // red.
  gm->UpdateSpeedLimitText(50);
  EXPECT_EQ(limitText->text, "50");
  EXPECT_EQ(limitText->color, Color::White());
  gm->ChangeSpeedLimit(60);
  EXPECT_EQ(gm->speedLimit, 60);
  EXPECT_EQ(limitText->text, "60");
  EXPECT_EQ(limitText->color, Color::Red());
  Frames(1);
  EXPECT_EQ(messageTxt->text, "Speed Limit Change");
  Run(4.9);
  EXPECT_EQ(messageTxt->text, "Speed Limit Change");
  Run(0.2);
  EXPECT_EQ(messageTxt->text, "");
}

TEST_F(GameManagerTest, BrakeRunsTheThrottleDownOneStepAFrame) {
  Build({.withSpeedControl = false});
  throttle->SetValue(15);
  int changes = 0;
  throttle->onValueChanged.AddListener([&](float) { ++changes; });
  gm->StopButtonEnter();
  EXPECT_EQ(throttle->Value(), 14);  // the first step is taken at the press
  gm->StopButtonEnter();             // a second press while braking starts nothing new
  Frames(20);
  EXPECT_EQ(throttle->Value(), 0);
  // One change for each step from 15 to 0, the one at the press included, and none once zero is
  // reached.
  EXPECT_EQ(changes, 15);
  gm->StopButtonExit();
  EXPECT_FALSE(gm->trainRoutine);
}

TEST_F(GameManagerTest, ReleasingTheBrakeHalfWayLeavesTheThrottleThere) {
  Build({.withSpeedControl = false});
  throttle->SetValue(15);
  gm->StopButtonEnter();
  Frames(6);
  gm->StopButtonExit();
  float held = throttle->Value();
  // One step at the press and one in each of six frames: 15 - 7 = 8.
  EXPECT_EQ(held, 8);
  Frames(10);
  EXPECT_EQ(throttle->Value(), held);
}

TEST_F(GameManagerTest, BrakeEndsAtExactlyZeroFromAFraction) {
  Build({.withSpeedControl = false});
  throttle->SetValue(2.5f);
  gm->StopButtonEnter();
  // The steps go 1.5, 0.5 and then 0, with the last one cut short so the value doesn't pass zero.
  // The routine must also end by itself, as the button is never released here.
  Frames(5);
  EXPECT_EQ(throttle->Value(), 0);
  EXPECT_FALSE(Engine::Current().Routines().IsRunning(gm->trainRoutine.id));
}

TEST_F(GameManagerTest, HintHandsHideAfterTwoSeconds) {
  Build();
  Object* hand = eng->CreateObject("hand");
  Object* brakeHand = eng->CreateObject("brakeHande");
  // Both hands start hidden, so finding them active proves that the calls below showed them.
  hand->SetActive(false);
  brakeHand->SetActive(false);
  gm->hand = hand;
  gm->brakeHande = brakeHand;
  gm->ShowHandAnimation();
  gm->ShowBrakeAnimation();
  EXPECT_TRUE(hand->ActiveSelf());
  EXPECT_TRUE(brakeHand->ActiveSelf());
  Run(1.9);
  EXPECT_TRUE(hand->ActiveSelf());
  Run(0.2);
  EXPECT_FALSE(hand->ActiveSelf());
  EXPECT_FALSE(brakeHand->ActiveSelf());
}

TEST_F(GameManagerTest, SpeedLimitTaskGivesThreeSecondsOfGraceThenFails) {
  Build({.trainSpeed = 140});  // 7 km/h per step
  Frames(1);
  gm->typeValue = 60;
  // The task judges the exact throttle, 8.6 * 7 = 60.2, which is over 60. The speed display would
  // cut this to 8 steps and show 56.
  throttle->SetValue(8.6f);  // 60.2 km/h
  gm->StartCoroutine(gm->CheckSpeedLimit());
  Run(2.9);
  EXPECT_FALSE(gm->isLimitBreak);
  Run(0.2);
  EXPECT_TRUE(gm->isLimitBreak);
  EXPECT_EQ(messageTxt->text, "You lose chance to get 250  points");
  EXPECT_EQ(gm->typeOfMessage, "");
  // The loss text clears after 2 s.
  Run(2.1);
  EXPECT_EQ(messageTxt->text, "");
}

TEST_F(GameManagerTest, SpeedLimitTaskCountsOnlyWatchedExcessAndStopsTheMessageRoutine) {
  Build({.trainSpeed = 140});
  Frames(1);
  gm->typeValue = 60;
  throttle->SetValue(8.6f);
  // The wait outlasts the whole test, so if this routine has ended, something stopped it. The
  // lambda must capture nothing: it is destroyed at the end of this statement while its coroutine
  // lives on.
  gm->msgRoutine = gm->StartCoroutine([]() -> Routine { co_await WaitForSeconds(100); }());
  // The id is kept separately because a failed task also clears msgRoutine, leaving no handle to
  // ask about.
  uint64_t message = gm->msgRoutine.id;
  gm->StartCoroutine(gm->CheckSpeedLimit());
  Run(2.5);
  throttle->SetValue(8);  // 56 km/h: back under before the watch begins
  Run(10);
  EXPECT_FALSE(gm->isLimitBreak);
  EXPECT_TRUE(Engine::Current().Routines().IsRunning(message));
  throttle->SetValue(9);
  Run(3.5);  // at most one unwatched stretch of 3 s before the next watch sees it
  EXPECT_TRUE(gm->isLimitBreak);
  EXPECT_FALSE(Engine::Current().Routines().IsRunning(message));
  EXPECT_FALSE(gm->msgRoutine);
}

}  // namespace
}  // namespace leveltest
