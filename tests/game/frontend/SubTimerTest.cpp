// The countdown timer: what its labels show, how often, what it sends when the stamp has
// passed, how it reschedules, and what a stamp it cannot read does.
#include "game/frontend/SubTimer.h"

#include "FrontendFixture.h"
#include "engine/ui/GUIText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"

namespace frontendtest {
namespace {

using game::SubTimer;

// The four pointers are empty until MakeTimer fills them. Tests that restart the fixture inside a
// loop call MakeTimer again, so each round works on its own timer, label and message counter.
struct SubTimerTest : FrontendFixture {
  Object* obj = nullptr;
  SubTimer* timer = nullptr;
  GainCounter* counter = nullptr;
  Text* ui = nullptr;

  // A timer on "TestStamp" with an interface text, updating once a second.
  void MakeTimer(float updateDelay = 1, const std::string& format = "{0}") {
    eng->BeginBatch();
    obj = eng->CreateObject("Timer");
    timer = obj->AddComponent<SubTimer>();
    counter = obj->AddComponent<GainCounter>();
    Object* label = eng->CreateObject("label", obj);
    ui = label->AddComponent<Text>();
    timer->timeTextUI = ui;
    timer->prefString = "TestStamp";
    timer->dicKeyType = "left";
    timer->keys = {"left"};
    timer->text = format;
    timer->emptyText = "Ready!";
    timer->updateDelay = updateDelay;
    eng->EndBatch();
  }
};

TEST_F(SubTimerTest, RemainingTimeShowsMinutesAndSecondsUnderADayAndWholeDaysBeyond) {
  // Below a day the hours are dropped, so 3 h 10 min reads 10:00 and 86399 s reads 59:59. From
  // 86400 s on, whole days are shown, rounded down: 72 h less a second is still 2 Days.
  const struct {
    long long seconds;
    const char* shown;
  } cases[] = {
      {30 * 60 - 1, "29:59"},        {3 * 3600 + 10 * 60, "10:00"}, {3600 + 5 * 60 + 9, "05:09"},
      {1, "00:01"},                  {86399, "59:59"},              {86400, "1 Days"},
      {50 * 3600, "2 Days"},         {72 * 3600 - 1, "2 Days"},
  };
  for (const auto& c : cases) EXPECT_EQ(SubTimer::RemainingText(c.seconds), c.shown) << c.seconds;
}

TEST_F(SubTimerTest, LabelCountsDownOncePerUpdateDelay) {
  Prefs::SetString("TestStamp", StampIn(30 * 60));
  MakeTimer(1, "Next reward {0}");
  Step(7);  // 0.875 s: no update yet
  EXPECT_EQ(ui->text, "");
  // Two clocks are at work. Step moves frame time by 0.125 s a step and decides when an update is
  // due; AdvanceClock moves the clock that stamps are measured against. One second off 1800 leaves
  // 1799 s, or 29:59.
  AdvanceClock(1);
  Step(1);  // 1.0 s
  EXPECT_EQ(ui->text, "Next reward 29:59");
  // The stamp is now 1798 s away, but the label must keep 29:59 until the update at 2.0 s.
  AdvanceClock(1);
  Step(4);  // 1.5 s: still the last update's text
  EXPECT_EQ(ui->text, "Next reward 29:59");
  Step(4);  // 2.0 s
  EXPECT_EQ(ui->text, "Next reward 29:58");
  EXPECT_EQ(counter->gains, 0);
}

TEST_F(SubTimerTest, EveryKindOfDisplayGetsTheSameFormattedText) {
  Prefs::SetString("TestStamp", StampIn(50 * 3600));
  MakeTimer(1, "{0} | {1}");
  // Each key supplies one word of the format. The key matching dicKeyType becomes the remaining
  // time; a key without a registered word falls back to emptyText, here the dash.
  timer->keys = {"left", "nobody registered this"};
  timer->emptyText = "-";
  Object* board = eng->CreateObject("board");
  TextMesh* meshA = board->AddComponent<TextMesh>();
  TextMesh* meshB = eng->CreateObject("board2")->AddComponent<TextMesh>();
  GUIText* gui = eng->CreateObject("overlay")->AddComponent<GUIText>();
  // The null entry checks that a gap in the list is passed over and the other displays are still
  // written.
  timer->timeText = {meshA, meshB, nullptr};
  timer->timeTextGui = gui;
  timer->UpdateLabel();
  for (const std::string* shown : {&meshA->text, &meshB->text, &gui->text, &ui->text})
    EXPECT_EQ(*shown, "2 Days | -");

  // Any one kind alone works too.
  timer->timeText.clear();
  // With the mesh list empty and no interface text, only the GUIText is written. The old label
  // keeps its last words, which the final check relies on.
  timer->timeTextUI = nullptr;
  AdvanceClock(26 * 3600 + 60);
  timer->UpdateLabel();
  EXPECT_EQ(gui->text, "59:00 | -");  // 23 h 59 min: the hours are not shown
  EXPECT_EQ(ui->text, "2 Days | -");
}

TEST_F(SubTimerTest, FormatStringFollowsTheCompositeRules) {
  const std::vector<std::string> args = {"ab", "cd"};
  // An empty result means the format is refused as a whole. {2} is refused because two words only
  // reach index 1. A width of 5 pads on the left, -5 pads on the right, and doubled braces stand
  // for one literal brace.
  const struct {
    const char* format;
    std::optional<std::string> out;
  } cases[] = {
      {"{0}", "ab"},
      {"{1} then {0}", "cd then ab"},
      {"{0:00}:{1:00}", "ab:cd"},  // texts take no number format
      {"[{0,5}]", "[   ab]"},
      {"[{0,-5}]", "[ab   ]"},
      {"{{{0}}}", "{ab}"},
      {"no words", "no words"},
      {"{2}", std::nullopt},
      {"{0", std::nullopt},
      {"0}", std::nullopt},
      {"{x}", std::nullopt},
      {"{}", std::nullopt},
      {"{0,x}", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SubTimer::FormatText(c.format, args), c.out) << c.format;
}

TEST_F(SubTimerTest, AFormatThatDoesNotFitIsShownAsWrittenWithOneLogLine) {
  Prefs::SetString("TestStamp", StampIn(600));
  // MakeTimer registers a single key, so {1} has no word to take. The raw format is shown instead,
  // and the second update must not log again.
  MakeTimer(1, "Reward in {1}");
  timer->UpdateLabel();
  timer->UpdateLabel();
  EXPECT_EQ(ui->text, "Reward in {1}");
  EXPECT_EQ(LogCount("does not fit its words"), 1);
}

TEST_F(SubTimerTest, UpdateDelayOfZeroOrLessSwitchesTheDisplayAndTheMessageOff) {
  for (float delay : {0.0f, -1.0f}) {
    TearDown();
    SetUp();
    Prefs::SetString("TestStamp", StampIn(-60));
    MakeTimer(delay);
    // 40 steps are 5 s, time for five updates at a delay of 1. The stamp has already passed, so a
    // running timer would have changed both the label and the counter.
    Step(40);
    EXPECT_EQ(ui->text, "") << delay;
    EXPECT_EQ(counter->gains, 0) << delay;
  }
}

TEST_F(SubTimerTest, PassedStampShowsTheEmptyTextAndSendsTheMessageOnEveryUpdate) {
  // Zero seconds left already counts as passed, the same as a minute or 400 days ago.
  for (long long ahead : {0LL, -60LL, -400LL * 86400}) {
    TearDown();
    SetUp();
    Prefs::SetString("TestStamp", StampIn(ahead));
    MakeTimer(1);
    Step(10);
    EXPECT_EQ(ui->text, "Ready!") << ahead;
    EXPECT_EQ(counter->gains, 1) << ahead;
    // The first 10 steps reach 1.25 s and hold one update. These 20 reach 3.75 s, adding the
    // updates at 2 and 3 s, so the total is three.
    Step(20);
    EXPECT_EQ(counter->gains, 3) << ahead;
    EXPECT_EQ(SecondsUntilStored("TestStamp"), ahead) << "the stamp is left alone";
  }
}

TEST_F(SubTimerTest, SelfReschedulingTimerFiresOnceAndCountsDownAgain) {
  Prefs::SetString("TestStamp", StampIn(-5));
  MakeTimer(1);
  // With this set, the update that finds the stamp passed also stores a new one, so the next
  // update finds time left and sends nothing. minuteToGo has to be cleared because it defaults to
  // 30.
  timer->shouldContinuToNextTime = true;
  timer->minuteToGo = 0;
  timer->hoursToGo = 2;
  timer->secondsToGo = 30;
  Step(10);
  EXPECT_EQ(counter->gains, 1);
  // The label still shows the empty text from the update that fired, although the new stamp is
  // already 7230 s ahead.
  EXPECT_EQ(ui->text, "Ready!");
  EXPECT_EQ(SecondsUntilStored("TestStamp"), 2 * 3600 + 30);
  EXPECT_EQ(LogCount("Sala yah ku update hora"), 1);
  AdvanceClock(1);
  Step(10);
  EXPECT_EQ(counter->gains, 1);
  EXPECT_EQ(ui->text, "00:29");  // 2 h 0 min 29 s: the hours are not shown
}

TEST_F(SubTimerTest, StartNextTimeMessageStoresNowPlusTheInterval) {
  MakeTimer(1);
  const struct {
    int h, m, s;
  } cases[] = {{0, 30, 0}, {24, 0, 0}, {1, 2, 3}, {0, 0, 0}};
  // An interval of 1 h 2 min 3 s must land 3723 s ahead, and an interval of all zeros stores the
  // present moment.
  for (const auto& c : cases) {
    timer->hoursToGo = c.h;
    timer->minuteToGo = c.m;
    timer->secondsToGo = c.s;
    obj->SendMessage("StartNextTime");
    EXPECT_EQ(SecondsUntilStored("TestStamp"), c.h * 3600 + c.m * 60 + c.s);
  }
  EXPECT_EQ(SubTimer().minuteToGo, 30);  // the default interval
}

TEST_F(SubTimerTest, UnreadableStampCountsAsPassedWithOneLogLine) {
  // The last two entries look like dates but name impossible ones, such as 30 February, so
  // matching the shape alone is not enough.
  for (const char* stored : {"", "next tuesday", "13/45/2030 99:00:00", "2030-02-30 10:00:00"}) {
    TearDown();
    SetUp();
    if (*stored) Prefs::SetString("TestStamp", stored);
    MakeTimer(1);
    // Three updates fit into 3.75 s. Each sends its message, but the complaint is logged only
    // once.
    Step(30);
    EXPECT_EQ(counter->gains, 3) << stored;
    EXPECT_EQ(ui->text, "Ready!") << stored;
    EXPECT_EQ(LogCount("[TestStamp] unreadable stamp"), 1) << stored;
    // Whoever pays restarts the timer, and the good stamp replaces the bad one.
    obj->SendMessage("StartNextTime");
    AdvanceClock(1);
    Step(10);
    EXPECT_EQ(ui->text, "29:59") << stored;
    EXPECT_EQ(counter->gains, 3) << stored;
  }
}

TEST_F(SubTimerTest, ACopyOfARunningTimerCountsDownItsOwnStamp) {
  Prefs::SetString("TestStamp", StampIn(600));
  Prefs::SetString("OtherStamp", StampIn(120));
  MakeTimer(1);
  Step(1);
  Object* copy = eng->Instantiate(obj);
  auto* copyTimer = copy->GetComponent<SubTimer>();
  copyTimer->prefString = "OtherStamp";
  // The original goes away first, so the copy must not lean on the original's label or stamp. 120
  // s reads 02:00, where the original's 600 s would read 10:00.
  eng->Destroy(obj);
  Step(1);
  copyTimer->UpdateLabel();
  EXPECT_EQ(copy->GetComponentInChildren<Text>()->text, "02:00");
}

}  // namespace
}  // namespace frontendtest
