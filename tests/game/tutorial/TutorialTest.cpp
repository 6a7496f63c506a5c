// The guide: its lines, the typing and its clicks, the entry by stored level and mode, the ghost
// talks and the level-1 lesson chain driven by their callbacks and help messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/tutorial/TutotorialController.h"
#include "game/world/CreateZombieAround.h"
#include "game/world/zombie.h"
#include "tests/game/level/LevelFixture.h"

namespace {

using namespace leveltest;
using game::TutotorialController;

struct TutorialTest : LevelFixture {
  TutotorialController* tc = nullptr;
  Text* text = nullptr;
  Object *character = nullptr, *panel = nullptr, *hand = nullptr, *skeleton = nullptr;
  Object *accelHint = nullptr, *brakeHint = nullptr, *rightHint = nullptr, *leftHint = nullptr;
  Animator* inAnim = nullptr;
  game::CreateZombieAround* spawner = nullptr;

  // The mode is set before the level is built and the level is stored after it, both ahead of the
  // controller's creation, because which talk starts depends on these two values.
  void BuildTutorial(int level, int mode) {
    GameData::SetMode(mode);
    ClearLog();
    Build({.level = level});
    GameData::SetLevel(level);
    eng->BeginBatch();
    Scene& s = eng->ActiveScene();
    panel = s.CreateObject("panel");
    text = s.CreateObject("conversationText", panel)->AddComponent<Text>();
    character = s.CreateObject("character");
    // Hints start inactive, so a later ActiveSelf() that is true proves the controller switched
    // them on.
    auto hidden = [&](const char* name) {
      Object* o = s.CreateObject(name);
      o->SetActive(false);
      return o;
    };
    hand = hidden("handObj");
    skeleton = hidden("skeletonObj");
    accelHint = hidden("accelHelpAnim");
    brakeHint = hidden("breakHelpAnim");
    rightHint = hidden("rightIndicationAnim");
    leftHint = hidden("leftIndicationAnim");
    inAnim = s.CreateObject("field")->AddComponent<Animator>();
    Object* ghost = s.CreateTemplate("zombie");
    ghost->AddComponent<game::zombie>();
    spawner = s.CreateObject("zombieSpawner")->AddComponent<game::CreateZombieAround>();
    // One ghost every 3 s: tests that expect a hunt must run longer than that, and tests that
    // expect none must do so as well before a zero means anything.
    spawner->timeToSpawnEachGhost = 3;
    spawner->ghostTemplates.emplace_back(ghost);
    spawner->distanceFromMeMax = {1, 0, 1};

    // The controller is added and given its references inside the batch that EndBatch closes, so
    // they are in place before the first frame runs.
    tc = s.CreateObject("TutotorialController")->AddComponent<TutotorialController>();
    tc->conversationText = text;
    tc->character = character;
    tc->panel = panel;
    tc->handObj = hand;
    tc->skeletonObj = skeleton;
    tc->currentAnim = inAnim;
    tc->accelHelpAnim = accelHint;
    tc->breakHelpAnim = brakeHint;
    tc->rightIndicationAnim = rightHint;
    tc->leftIndicationAnim = leftHint;
    tc->speedSlider = throttle;
    tc->typeClip = s.CreateTemplate("typeClip");
    tc->HeyPref = s.CreateTemplate("HeyPref");
    tc->crashPref = s.CreateTemplate("crashPref");
    tc->hornPref = s.CreateTemplate("hornPref");
    eng->EndBatch();
    Frames(1, 0.01);
  }
  // Typing moves in 0.05 s steps and a wait ends on a frame, so coarser frames would add more
  // delay to each step and push the talks out of the windows the tests check.
  void RunFine(double seconds) { Run(seconds, 0.01); }
  // Needs both objects active, so a false result says only that at least one of them is hidden.
  bool GuideUp() const { return character->ActiveSelf() && panel->ActiveSelf(); }
  // Compares whole log lines; a line that merely contains the words does not count.
  bool Logged(const std::string& line) const {
    auto lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The ghost template made in BuildTutorial is not counted, which is why a scene without a hunt
  // gives 0.
  int Ghosts() { return static_cast<int>(eng->FindObjectsOfType<game::zombie>().size()); }
  // Nominal length of a talk: (length + 1) x 0.05 s per line plus 1 s after each.
  static double Typed(const std::vector<std::string>& lines) {
    // The extra unit per line is the step that clears the text. "Stop Now" has 8 units: 9 x 0.05 +
    // 1 = 1.45 s.
    double t = 0;
    for (auto& l : lines) t += (TutotorialController::Utf16Length(l) + 1) * 0.05 + 1;
    return t;
  }
};

// The lines are read from a controller made on the stack, with no scene behind it, so they must be
// present from construction on. Spaces at the end, doubled spaces and the kind of apostrophe all
// count, since the strings are compared exactly.
TEST(TutorialLines, EveryLineAsTheGuideSaysIt) {
  TutotorialController tc;
  const std::string q = "\u2019";  // the typographic apostrophe some lines use
  struct Row {
    const std::vector<std::string>* array;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {&tc.theConversation,
       {"Hey ! This is Jazz", "I will help you understand the game",
        "To have a successful journey on train we need to kill Ghost ",
        "as they are one of the reasons affecting the Train engine", "Are you scared of them? But I am",
        "Let" + q + "s see how to kill Ghost ", "Tap on the Ghost as indicated"}},
      {&tc.theConversationFinal, {"That's Great", "Do the same for remaining Ghost", "BYE ! See you around "}},
      {&tc.theConversationAfterFinish,
       {"Awesome", "Killing Ghost will make you Rich like Richie Rich", "you are now good to drive Train",
        "By the way you can come here to earn some money and gems", "Let" + q + "s meet at Train Station",
        "Bye Bye"}},
      {&tc.mode2L1Conversation,
       {"Hey! I am back again", "Let" + q + "s understand break and acceleration",
        "Follow indication to start the train"}},
      {&tc.mode2L1Conversation2,
       {"That" + q + "s Great", "How easy is it right?", "Let" + q + "s check the break System",
        "Follow indication to stop the train"}},
      {&tc.mode2L1Conversation3, {"Let's drive to destination ", "I will meet you near the station"}},
      {&tc.mode2L1Conversation4, {"Be ready to stop the train", "Slow the train first"}},
      {&tc.mode2L1Conversation5, {"Stop Now"}},
      {&tc.mode2L1Conversation6, {"Perfect", "You are a Perfect Train Driver", "Bye!  See You Around"}},
      {&tc.readyForRightConversation, {"Be ready to Turn the train", "Slow the train and Follow indication"}},
      {&tc.readyForLeftConversation, {"Be ready to Turn the train", "Slow the train and Follow indication"}},
      {&tc.crashConversation, {"Oh No", "You need to stop on signal, you failed to complete task"}},
  };
  // The traced index names the row that failed; the rows are in the order listed above.
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(*rows[i].array, rows[i].lines);
  }
  // The two "Great"s differ only in their apostrophe, and both stay as they are.
  EXPECT_NE(tc.theConversationFinal[0], tc.mode2L1Conversation2[0]);
  // The typographic apostrophe is one 16-bit unit but three bytes in UTF-8, so size() would give
  // 14 where the typing takes 12 steps.
  EXPECT_EQ(TutotorialController::Utf16Length(tc.mode2L1Conversation2[0]), 12u);
}

// Typing advances in 16-bit units while the strings hold UTF-8, so a prefix must be cut by units
// without splitting a character. In this line "Let’s go " takes 9 units, the engine symbol units
// 10 and 11, and the exclamation mark unit 12.
TEST(TutorialLines, PrefixesCountSixteenBitUnits) {
  const std::string line = "Let\u2019s go \U0001F682!";
  EXPECT_EQ(TutotorialController::Utf16Length(line), 12u);
  EXPECT_EQ(TutotorialController::Utf16Prefix(line, 0), "");
  EXPECT_EQ(TutotorialController::Utf16Prefix(line, 4), "Let\u2019");
  // Half of a two-unit character waits for its other half.
  EXPECT_EQ(TutotorialController::Utf16Prefix(line, 10), "Let\u2019s go ");
  EXPECT_EQ(TutotorialController::Utf16Prefix(line, 11), "Let\u2019s go \U0001F682");
  // A count past the end yields the whole line.
  EXPECT_EQ(TutotorialController::Utf16Prefix(line, 99), line);
}

// Level 2 in mode 1 starts no talk of its own, so the talk started here is the only one writing
// the text.
TEST_F(TutorialTest, ALineWithATrailingSpaceTypesEveryUnitThenPausesASecond) {
  BuildTutorial(2, 1);
  const std::vector<std::string> lines = {"Ghost ", "x"};
  // The old text makes the first clearing step visible as a change.
  text->text = "old";
  // The talk gets the address of the lines, so the vector has to outlive the coroutine.
  tc->conversationRoutine = tc->StartCoroutine(tc->Talk({{nullptr, &lines, 0}}));
  double started = Time::Now();
  // Every change of the text and when it came, frame by frame.
  std::vector<std::string> shown;
  std::vector<double> at;
  std::string last = text->text;
  // 300 frames are 3 s, enough for both lines: 7 steps and a pause (1.35 s), then 2 steps and a
  // pause (1.1 s).
  for (int i = 0; i < 300; ++i) {
    Frames(1, 0.01);
    if (text->text != last || (shown.empty() && Time::Now() - started > 0.04)) {
      if (text->text == last && shown.empty()) continue;
      last = text->text;
      shown.push_back(last);
      at.push_back(Time::Now());
    }
  }
  // The first step of each line clears it; the trailing space is a step of its own.
  const std::vector<std::string> expected = {"", "G", "Gh", "Gho", "Ghos", "Ghost", "Ghost ", "", "x"};
  ASSERT_EQ(shown, expected);
  // The first step waits its 0.05 s too, instead of clearing the text at the start. The tolerance
  // is one 0.01 s frame and a little rounding.
  EXPECT_NEAR(at[0] - started, 0.05, 0.011);
  for (size_t i = 1; i < at.size(); ++i) {
    SCOPED_TRACE(shown[i]);
    // 0.05 s a step; the next line starts 1 s after the last step of the one before.
    double gap = i == 7 ? 1.05 : 0.05;
    // Entry 7 is the empty text that opens the second line: 1 s of pause after "Ghost " plus its
    // own 0.05 s step.
    EXPECT_NEAR(at[i] - at[i - 1], gap, 0.011);
  }
}

// Steps come 0.05 s apart, so after a click made on one step the earliest that keeps the 0.12 s
// window is the third step after it, at 0.15 s. The line has 31 units and so takes 1.6 s to type,
// which leaves room for about ten clicks; the test asks for eight.
TEST_F(TutorialTest, TypingClicksNeverComeCloserThanTheClickWindow) {
  BuildTutorial(2, 1);
  const std::vector<std::string> lines = {"a long line of text to type out"};
  tc->StartCoroutine(tc->Talk({{nullptr, &lines, 0}}));
  std::vector<double> clicks;
  int seen = 0;
  for (int i = 0; i < 200; ++i) {
    Frames(1, 0.01);
    int n = CountRoots("typeClip");
    if (n > seen) clicks.push_back(Time::Now());
    EXPECT_LE(n - seen, 1);
    // The count of live click objects drops again once the first ones expire after 1.5 s. Keeping
    // the highest count means a removal is not taken for a click, at the price that later clicks
    // go unrecorded until the count passes that height.
    seen = std::max(seen, n);
  }
  ASSERT_GE(clicks.size(), 8u);
  for (size_t i = 1; i < clicks.size(); ++i) EXPECT_GE(clicks[i] - clicks[i - 1], 0.12 - 1e-6);
  // Each click goes 1.5 s after it sounded.
  RunFine(3);
  EXPECT_EQ(CountRoots("typeClip"), 0);
}

// The level and mode stored before the controller starts decide between the ghost talk, lesson 1,
// the hunt and nothing at all. The checks at 0.5 s look at the guide, the later one at the ghosts.
TEST_F(TutorialTest, EntryByStoredLevelAndMode) {
  struct Case {
    int level, mode;
    bool guide, tutorialMode, hunt;
  };
  const Case cases[] = {
      {0, 0, true, false, false},   // the opening ghost talk
      {1, 1, true, true, false},    // lesson 1
      {3, 0, false, false, true},   // the ghost hunt without the guide
      {2, 1, false, false, false},  // nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " mode " + std::to_string(c.mode));
    // Each case gets a fresh engine. Tearing down first and setting up after keeps the pair
    // balanced with the calls the test framework makes around the whole test.
    TearDown();
    SetUp();
    BuildTutorial(c.level, c.mode);
    // The shared instance must point to the controller of this case and not to one from the case
    // before.
    EXPECT_EQ(TutotorialController::instance.Get(), tc);
    EXPECT_EQ(tc->isInTutorailMode, c.tutorialMode);
    RunFine(0.5);
    if (c.guide) {
      EXPECT_TRUE(GuideUp());
      // The prefix check below would accept an empty text as well, so this line is what proves
      // typing has begun.
      EXPECT_FALSE(text->text.empty());
      EXPECT_EQ(CountRoots("HeyPref"), 1);  // the greeting
    }
    const std::string first = c.level == 0 ? "Hey ! This is Jazz" : "Hey! I am back again";
    if (c.guide) {
      // rfind with position 0 matches only at the start, so this holds while the text is any part
      // typed so far of the first line.
      EXPECT_EQ(first.rfind(text->text, 0), 0u) << text->text;
    } else {
      EXPECT_EQ(text->text, "");
    }
    // Brings the total to 3.5 s, past the spawner's 3 s interval, so a hunt has its first ghost
    // and the other cases show that spawning is held back.
    RunFine(3);
    EXPECT_EQ(Ghosts() > 0, c.hunt);
  }
}

// The talk is nominally 7.9 s long (2.05 + 3 + 2.85). Control is still withheld at 9.8 s and given
// back by 10 s, so the lesson waits about two seconds more after the last pause.
TEST_F(TutorialTest, LessonOneTakesTheThrottleThenHandsItBackCappedAtEight) {
  BuildTutorial(1, 1);
  EXPECT_FLOAT_EQ(throttle->MaxValue(), 8);
  EXPECT_TRUE(gm->offControl);
  RunFine(Typed(tc->mode2L1Conversation) + 1.9);
  EXPECT_TRUE(gm->offControl);
  EXPECT_FALSE(accelHint->ActiveSelf());
  RunFine(0.2);
  EXPECT_FALSE(gm->offControl);
  EXPECT_FALSE(GuideUp());
  EXPECT_TRUE(accelHint->ActiveSelf());
  EXPECT_TRUE(tc->isWaitingforCallBackAccel);
  EXPECT_FLOAT_EQ(throttle->MaxValue(), 8);  // nothing restores it
}

// Walks through the six lessons in the order the game would trigger them. Each stage first waits
// out its talk, then checks the waiting flag and hint it leaves behind, and only then sends the
// event that opens the next stage; sending it earlier would test a talk being interrupted instead.
TEST_F(TutorialTest, TheLessonChainFollowsItsCallbacksAndHelpMessages) {
  BuildTutorial(1, 1);
  RunFine(Typed(tc->mode2L1Conversation) + 2.1);
  ASSERT_TRUE(tc->isWaitingforCallBackAccel);

  // L1w -> L2: the player moved the throttle.
  tc->CallbackMode1StartCFinish();
  // The flag, the controls and the hint change inside the call itself, before any frame runs; just
  // the talk needs time.
  EXPECT_FALSE(tc->isWaitingforCallBackAccel);
  EXPECT_TRUE(gm->offControl);
  EXPECT_FALSE(accelHint->ActiveSelf());
  RunFine(0.2);
  EXPECT_TRUE(GuideUp());
  // Four steps fit in 0.2 s: the clearing one, then "T", "Th" and "Tha".
  EXPECT_EQ(text->text, "Tha");
  RunFine(Typed(tc->mode2L1Conversation2) + 2);
  EXPECT_FALSE(gm->offControl);
  EXPECT_TRUE(tc->isWaitingForBreak);
  EXPECT_TRUE(brakeHint->ActiveSelf());
  EXPECT_FALSE(GuideUp());

  // L2w -> L3: the player braked.
  tc->CallbackMode1C2Finish();
  // Braking has the same shape as the throttle step: flag and hint go at once and the next talk
  // follows.
  EXPECT_FALSE(tc->isWaitingForBreak);
  EXPECT_FALSE(brakeHint->ActiveSelf());
  RunFine(Typed(tc->mode2L1Conversation3) + 2.1);
  EXPECT_TRUE(accelHint->ActiveSelf());
  EXPECT_FALSE(GuideUp());
  // The method is called directly by its name, so the hint's removal can be checked without
  // waiting for it.
  tc->CallByName("DisableWithin4Sec");
  EXPECT_FALSE(accelHint->ActiveSelf());

  // L3w -> L4 near the station; "Break" shows the brake hint.
  tc->HelpFor("FirstTimeBreak");
  // Unlike the lessons before it, this one leaves the guide and its last line standing, even 2.1 s
  // after the nominal end.
  RunFine(Typed(tc->mode2L1Conversation4) + 2.1);
  EXPECT_TRUE(GuideUp());
  EXPECT_EQ(text->text, "Slow the train first");
  tc->HelpFor("Break");
  EXPECT_TRUE(brakeHint->ActiveSelf());
  // Hidden by hand, so that the check after "StopNow" proves that message shows the hint itself.
  brakeHint->SetActive(false);

  // L4 -> L5: "StopNow".
  tc->HelpFor("StopNow");
  // Waiting for the stop begins with the message and not with the end of the short talk, so the
  // train may come to a stand while "Stop Now" is still being typed.
  EXPECT_TRUE(tc->isWaitingForStop);
  EXPECT_TRUE(brakeHint->ActiveSelf());
  RunFine(Typed(tc->mode2L1Conversation5) + 1.1);
  EXPECT_EQ(text->text, "Stop Now");
  EXPECT_TRUE(GuideUp());

  // L5 -> L6: the train stands. Lesson 6 types over "Stop Now": its first step clears it.
  tc->CallbackWaitForStopFinish();
  EXPECT_FALSE(tc->isWaitingForStop);
  // 0.04 s is short of the first 0.05 s step, so the old line must still stand; the next 0.02 s
  // carry the clock to 0.06 s, past the clearing step.
  RunFine(0.04);
  EXPECT_EQ(text->text, "Stop Now");
  RunFine(0.02);
  EXPECT_EQ(text->text, "");
  // The guide is hidden about a second after the last line, but the text itself is not cleared.
  RunFine(Typed(tc->mode2L1Conversation6) + 1);
  EXPECT_EQ(text->text, "Bye!  See You Around");
  EXPECT_FALSE(GuideUp());
  EXPECT_FALSE(tc->isInTutorailMode);
  EXPECT_TRUE(brakeHint->ActiveSelf());  // the lessons never hide it again
}

// Level 2 in mode 1 has no lesson waiting, so callbacks that look at the lesson state must leave
// text, hints and controls alone. The marker text and the hint switched on beforehand would reveal
// any reaction.
TEST_F(TutorialTest, GatedCallbacksDoNothingOutsideTheLessons) {
  BuildTutorial(2, 1);
  text->text = "unchanged";
  accelHint->SetActive(true);
  for (const char* call : {"CallbackMode1StartCFinish", "CallbackMode1C34inish", "CallbackWaitForStopFinish"})
    tc->CallByName(call);
  tc->HelpFor("FirstTimeBreak");
  tc->HelpFor("StopNow");
  // Unknown and empty messages are accepted and have no effect.
  tc->HelpFor("no such message");
  tc->HelpFor("");
  RunFine(2);
  EXPECT_EQ(text->text, "unchanged");
  EXPECT_TRUE(accelHint->ActiveSelf());
  EXPECT_FALSE(gm->offControl);
  // The two ungated ones start their lesson anyway.
  tc->CallbackMode1C3Finish();
  // Half a second is enough for the first few letters, which already tell which of the talks has
  // started. The second call then takes the text over from the first.
  RunFine(0.5);
  EXPECT_EQ(std::string("Be ready to stop the train").rfind(text->text, 0), 0u) << text->text;
  tc->CallbackMode1C2Finish();
  RunFine(0.5);
  EXPECT_EQ(std::string("Let's drive to destination ").rfind(text->text, 0), 0u) << text->text;
}

// Outside level 1 the turn messages still bring up the guide. The talk is nominally 5.2 s long,
// and the checks fall at 4.7, 6.0 and 6.5 s around the moment it hides, about 6.2 s.
TEST_F(TutorialTest, TurnWarningsAndHints) {
  BuildTutorial(4, 1);
  // The guide objects are active when built, so they are hidden first to prove that the message
  // raises them.
  character->SetActive(false);
  panel->SetActive(false);
  tc->HelpFor("ReadyForRight");
  EXPECT_TRUE(GuideUp());
  // Half-way through the pause after the last line; typing runs a little behind the nominal
  // times, as each wait ends on the first frame after it expires.
  RunFine(Typed(tc->readyForRightConversation) - 0.5);
  EXPECT_EQ(text->text, "Slow the train and Follow indication");
  EXPECT_TRUE(GuideUp());
  RunFine(1.3);
  EXPECT_TRUE(GuideUp());  // one more second after the last line's pause
  RunFine(0.5);
  EXPECT_FALSE(GuideUp());
  // Raised again by hand, since otherwise the guide would already be down and "Right" could not be
  // seen hiding it.
  character->SetActive(true);
  panel->SetActive(true);
  tc->HelpFor("Right");
  EXPECT_FALSE(GuideUp());
  EXPECT_TRUE(rightHint->ActiveSelf());
  character->SetActive(true);
  panel->SetActive(true);
  tc->HelpFor("Left");
  EXPECT_TRUE(GuideUp());  // the left hint leaves the guide as it is
  EXPECT_TRUE(leftHint->ActiveSelf());
}

// In level 3 the crash is logged and its object appears inside the call. In level 1 both wait for
// the crash talk, nominally 5.1 s, and about one second more: nothing at 4.6 and 5.9 s, done at
// 6.4 s.
TEST_F(TutorialTest, CrashFailsAtOnceOutsideLevelOneAndAfterTheCrashTalkInIt) {
  for (int level : {3, 1}) {
    SCOPED_TRACE(level);
    TearDown();
    SetUp();
    BuildTutorial(level, 1);
    tc->StopCoroutine(tc->conversationRoutine);  // lesson 1 of level 1 would type beside it
    // Text and log are emptied so that whatever appears afterwards comes from the crash message
    // and not from the start of the level.
    text->text = "";
    ClearLog();
    tc->HelpFor("Crash");
    if (level != 1) {
      EXPECT_TRUE(Logged("Tutorial Crash"));
      EXPECT_EQ(CountRoots("crashPref"), 1);
      RunFine(1);
      EXPECT_EQ(text->text, "");
      continue;
    }
    EXPECT_FALSE(Logged("Tutorial Crash"));
    EXPECT_TRUE(GuideUp());
    RunFine(Typed(tc->crashConversation) - 0.5);
    EXPECT_EQ(text->text, "You need to stop on signal, you failed to complete task");
    EXPECT_FALSE(Logged("Tutorial Crash"));
    RunFine(1.3);
    EXPECT_FALSE(Logged("Tutorial Crash"));
    RunFine(0.5);
    EXPECT_TRUE(Logged("Tutorial Crash"));
    EXPECT_EQ(CountRoots("crashPref"), 1);
    EXPECT_FALSE(GuideUp());
  }
}

// Follows the ghost lesson through its three talks: the opening, the one after the tap and the
// goodbye. Ghosts may appear only between the second and the third, and the level is stored only
// when the way to the menu is taken.
TEST_F(TutorialTest, GhostLessonFromTheOpeningTalkToTheClosingTalk) {
  BuildTutorial(0, 0);
  EXPECT_TRUE(GuideUp());
  RunFine(Typed(tc->theConversation) - 0.5);
  // The checks half a second before and 0.3 s after the nominal end show that the target and the
  // hand wait for the whole talk, including its last pause.
  EXPECT_FALSE(skeleton->ActiveSelf());
  RunFine(0.8);
  EXPECT_TRUE(skeleton->ActiveSelf());
  EXPECT_TRUE(hand->ActiveSelf());
  EXPECT_EQ(text->text, "Tap on the Ghost as indicated");
  EXPECT_TRUE(GuideUp());

  // The tap: the final talk replaces whatever was typing.
  gm->stopTimer = true;
  // The timer was stopped just before this call so that its release can be seen. It stays stopped
  // through the talk and is freed together with the hiding of the guide, between 1.5 and 2.3 s
  // after the nominal end.
  tc->FinalConversationCallBack();
  RunFine(Typed(tc->theConversationFinal) + 1.5);
  EXPECT_EQ(text->text, "BYE ! See you around ");
  EXPECT_TRUE(gm->stopTimer);
  EXPECT_EQ(Ghosts(), 0);
  RunFine(0.8);
  EXPECT_TRUE(inAnim->GetBool("In"));
  EXPECT_FALSE(GuideUp());
  EXPECT_FALSE(gm->stopTimer);
  // Spawning starts only with the end of the talk, so one full interval of 3 s has to pass before
  // a ghost is due.
  RunFine(3);
  EXPECT_GE(Ghosts(), 1);

  // The hunt is over: ghosts go, the guide says goodbye and the first level is stored.
  GameData::SetLevel(0);
  // The ghosts are gone as soon as the call returns, with no frame in between.
  tc->CallBackFinsh();
  EXPECT_EQ(Ghosts(), 0);
  EXPECT_TRUE(GuideUp());
  // Two spawn intervals; a spawner still at work would have made new ghosts by now.
  RunFine(6);
  EXPECT_EQ(Ghosts(), 0);  // spawning stopped too
  // The 6 s already run are taken off, so this lands 2.5 s after the nominal end of the goodbye
  // talk: the guide is down, but neither level nor scene has changed yet.
  RunFine(Typed(tc->theConversationAfterFinish) - 6 + 2.5);
  EXPECT_FALSE(GuideUp());
  EXPECT_EQ(eng->PendingScene(), "");
  EXPECT_EQ(GameData::Level(), 0);
  Engine::RegisterScene("Menu", [](Scene&) {});
  // Stops on the very frame that stores the level, while the request for the menu can still be
  // read as pending. A fixed wait could run past that frame. The limit of 100 frames keeps a
  // failure from looping forever.
  for (int i = 0; i < 100 && GameData::Level() == 0; ++i) Frames(1, 0.01);
  EXPECT_EQ(eng->PendingScene(), "Menu");
  EXPECT_EQ(GameData::Level(), 1);
  EXPECT_EQ(GameData::GetStarted(), 1);
}

// At 3 s the opening talk is in its second line, as the first takes 1.95 s.
TEST_F(TutorialTest, TappingDuringTheOpeningTalkCutsItShort) {
  BuildTutorial(0, 0);
  RunFine(3);
  tc->FinalConversationCallBack();
  // Long enough for the rest of the opening talk to have finished and shown the skeleton, had it
  // gone on beside the final one.
  RunFine(Typed(tc->theConversation));
  // Nothing of the opening talk came back: it was stopped along with its typing.
  EXPECT_FALSE(skeleton->ActiveSelf());
  for (const std::string& l : tc->theConversation) EXPECT_NE(text->text, l);
}

}  // namespace
