/*
 * Plays the guide's talks and moves the lessons along. Each script is a list of steps that Talk
 * runs as a coroutine, and Begin starts it and keeps its handle. Start picks the opening script
 * from the stored mode and level. After that, callbacks drive the driving lesson: they hide the
 * last hint or change the waiting flags where needed, then begin the next script. offControl on
 * the level controller is shared state: it holds the throttle during the first two driving talks.
 */
#include "game/tutorial/TutotorialController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "game/world/CreateZombieAround.h"

using namespace engine;

namespace game {

Ref<TutotorialController> TutotorialController::instance;

namespace {

using Steps = std::vector<TutotorialController::Step>;
// A step carries an action, a list of lines or a wait. Talk tests them in that order, so a step
// with neither action nor lines is a wait.
TutotorialController::Step Do(std::function<void()> f) { return {std::move(f), nullptr, 0}; }
// The step keeps the address of the list, not a copy, so the list must outlive the talk. The
// scripts pass member vectors; a temporary would dangle.
TutotorialController::Step Say(const std::vector<std::string>& lines) { return {nullptr, &lines, 0}; }
TutotorialController::Step Wait(double s) { return {nullptr, nullptr, s}; }

// An unset reference is skipped, so a scene need not supply every hint object.
void SetActive(const Ref<Object>& o, bool on) {
  if (o) o->SetActive(on);
}

// Level completion and the crash failure belong to the level controller; they are reached by
// name so the lessons work with whichever controller the scene carries, and a scene without one
// (the ghost field) only logs.
void CallOnLevel(const char* method) {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  if (!gm->CallByName(method)) Log(std::string("TUTORIAL: [GameManager] cannot call ") + method);
}

}  // namespace

TutotorialController::TutotorialController() {
  // Each list is played whole by one Say step. Trailing spaces are typed like letters and add to a
  // line's time.
  theConversation = {
      "Hey ! This is Jazz",
      "I will help you understand the game",
      "To have a successful journey on train we need to kill Ghost ",
      "as they are one of the reasons affecting the Train engine",
      "Are you scared of them? But I am",
      "Let\u2019s see how to kill Ghost ",
      "Tap on the Ghost as indicated",
  };
  theConversationFinal = {
      "That's Great",
      "Do the same for remaining Ghost",
      "BYE ! See you around ",
  };
  theConversationAfterFinish = {
      "Awesome",
      "Killing Ghost will make you Rich like Richie Rich",
      "you are now good to drive Train",
      "By the way you can come here to earn some money and gems",
      "Let\u2019s meet at Train Station",
      "Bye Bye",
  };
  mode2L1Conversation = {
      "Hey! I am back again",
      "Let\u2019s understand break and acceleration",
      "Follow indication to start the train",
  };
  mode2L1Conversation2 = {
      "That\u2019s Great",
      "How easy is it right?",
      "Let\u2019s check the break System",
      "Follow indication to stop the train",
  };
  mode2L1Conversation3 = {
      "Let's drive to destination ",
      "I will meet you near the station",
  };
  mode2L1Conversation4 = {
      "Be ready to stop the train",
      "Slow the train first",
  };
  mode2L1Conversation5 = {"Stop Now"};
  mode2L1Conversation6 = {
      "Perfect",
      "You are a Perfect Train Driver",
      "Bye!  See You Around",
  };
  readyForRightConversation = {
      "Be ready to Turn the train",
      "Slow the train and Follow indication",
  };
  readyForLeftConversation = {
      "Be ready to Turn the train",
      "Slow the train and Follow indication",
  };
  crashConversation = {
      "Oh No",
      "You need to stop on signal, you failed to complete task",
  };
}

// ---- text ----

size_t TutotorialController::Utf16Length(std::string_view s) {
  size_t units = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length. The curly apostrophe starts with 0xE2, whose top
    // four bits are 0xE, so it takes three bytes and counts as one unit. A stray continuation byte
    // such as 0x80 fits no pattern and counts as 1, so the loop always moves forward.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    units += len == 4 ? 2 : 1;  // characters beyond the first 65536 take two units
    i += len;
  }
  return units;
}

std::string TutotorialController::Utf16Prefix(std::string_view s, size_t units) {
  size_t taken = 0, i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Bytes must be classed exactly as in Utf16Length: Talk asks for prefixes up to that length,
    // and a mismatch could leave the end of a line unshown.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    size_t u = len == 4 ? 2 : 1;
    // Half of a two-unit character cannot be shown on its own; it appears with its second half.
    if (taken + u > units) break;
    taken += u;
    // A sequence cut short by the end of the text is clamped: a lone 0xE2 as the last byte claims
    // 3 but advances by 1, so i stops at the size.
    i += std::min(len, s.size() - i);
  }
  return std::string(s.substr(0, i));
}

void TutotorialController::SetConversation(const std::string& text) {
  if (Text* t = conversationText.Get()) t->text = text;
}

// ---- sounds ----

Object* TutotorialController::SoundAtCamera(Object* tpl) {
  if (!tpl) return nullptr;
  Camera* cam = Camera::Main();
  // With no main camera the sound is still made, at a default position.
  return Instantiate(tpl, cam ? cam->gameObject->Position() : Vec3{}, Quat{});
}

void TutotorialController::TypeC() {
  // Talk calls this about every 0.05 s while TypePlease holds the flag for 0.12 s. The calls at
  // 0.05 and 0.10 are dropped and the one at 0.15 gets through, so roughly every third character
  // clicks.
  if (isTyping) return;
  StartCoroutine(TypePlease());
}

Routine TutotorialController::TypePlease() {
  isTyping = true;
  co_await WaitForSeconds(0.12);
  isTyping = false;
  if (Object* click = SoundAtCamera(typeClip.Get())) Destroy(click, 1.5);
}

void TutotorialController::SayHey() { SoundAtCamera(HeyPref.Get()); }
void TutotorialController::CrashSound() { SoundAtCamera(crashPref.Get()); }
void TutotorialController::HornPlease() { SoundAtCamera(hornPref.Get()); }

// ---- talks ----

Routine TutotorialController::Talk(std::vector<Step> steps) {
  // The steps are taken by value so that the coroutine owns them. The scripts pass a temporary
  // list and return at once, and a reference would dangle after the first wait.
  for (const Step& step : steps) {
    if (step.action) {
      step.action();
    } else if (step.lines) {
      for (const std::string& line : *step.lines) {
        size_t length = Utf16Length(line);
        // The range includes both ends: the first pass shows empty text and the last the whole
        // line. "Stop Now" has 8 units, so it takes 9 passes, about 0.45 s, before the one-second
        // pause.
        for (size_t j = 0; j <= length; ++j) {
          co_await WaitForSeconds(0.05);
          SetConversation(Utf16Prefix(line, j));
          TypeC();
        }
        co_await WaitForSeconds(1);
      }
    } else {
      co_await WaitForSeconds(step.wait);
    }
  }
}

void TutotorialController::ShowGuide(bool on) {
  SetActive(character, on);
  SetActive(panel, on);
}

// The handle names the latest talk only, so StopCoroutine on it reaches that one. Begin does not
// stop an earlier talk itself; a caller that may interrupt one must do so first.
void TutotorialController::Begin(Routine r) { conversationRoutine = StartCoroutine(std::move(r)); }

Routine TutotorialController::StartConversation() {
  // The actions capture this and the Say steps point into members, so the controller has to stay
  // alive while the talk runs.
  return Talk({
      Do([this] {
        SetConversation("");
        ShowGuide(true);
        SayHey();
      }),
      Say(theConversation),
      Do([this] {
        // The ghost and the hand appear only after the last line, which tells the player to tap as
        // indicated.
        SetActive(skeletonObj, true);
        SetActive(handObj, true);
      }),
  });
}

Routine TutotorialController::FinalConversation() {
  return Talk({
      Do([this] { SetConversation(""); }),
      Say(theConversationFinal),
      Wait(2),
      Do([this] {
        if (Animator* a = currentAnim.Get()) a->SetBool("In", true);
        ShowGuide(false);
        // Timer and ghosts wait for the end of the talk; Start sets off the same pair at once when
        // mode 0 needs no lesson.
        if (GameManager* gm = GameManager::instance.Get()) gm->StartTimer();
        if (CreateZombieAround* sp = CreateZombieAround::instance.Get()) sp->SpawnMany();
      }),
  });
}

Routine TutotorialController::ConversationAfterFinish() {
  return Talk({
      Do([this] {
        SetConversation("");
        if (CreateZombieAround* sp = CreateZombieAround::instance.Get()) sp->StopSpawn();
        ShowGuide(true);
      }),
      Say(theConversationAfterFinish),
      Wait(2),
      Do([this] { ShowGuide(false); }),
      Wait(1),
      Do([] {
        // The menu, once the game has one. Until then the first level itself, played as a
        // level: the menu is what would store the play mode.
        if (Engine::SceneRegistered("Menu")) {
          Engine::Current().LoadScene("Menu");
        } else {
          Engine::Current().LoadScene("InGame");
          GameData::SetMode(1);
        }
        // Where mode 1 was stored just above, level 1 completes the pair for which Start chooses
        // the driving lesson. SetStarted also pays the starting gems if they have not been paid
        // yet.
        GameData::SetLevel(1);
        GameData::SetStarted();
      }),
  });
}

Routine TutotorialController::StartMode1Conversation() {
  return Talk({
      Do([this] {
        // SpeedControl::Update returns early while this is set, so moving the throttle has no
        // effect until the last step clears it.
        if (GameManager* gm = GameManager::instance.Get()) gm->offControl = true;
        SayHey();
        SetConversation("");
        if (Slider* s = speedSlider.Get()) s->SetMaxValue(8);
        ShowGuide(true);
      }),
      Say(mode2L1Conversation),
      Wait(2),
      Do([this] {
        if (GameManager* gm = GameManager::instance.Get()) {
          gm->ShowInGameContent();
          gm->offControl = false;
        }
        ShowGuide(false);
        // Raised only once the controls are back; CallbackMode1StartCFinish clears it and goes on
        // to the braking lesson.
        isWaitingforCallBackAccel = true;
        SetActive(accelHelpAnim, true);
      }),
  });
}

Routine TutotorialController::StartMode1Conversation2() {
  return Talk({
      Do([this] {
        SetConversation("");
        ShowGuide(true);
      }),
      Say(mode2L1Conversation2),
      Wait(2),
      Do([this] {
        // CallbackMode1StartCFinish took the controls away; they must come back before the brake
        // hint, or the player could not follow it.
        if (GameManager* gm = GameManager::instance.Get()) gm->offControl = false;
        isWaitingForBreak = true;
        SetActive(breakHelpAnim, true);
        ShowGuide(false);
      }),
  });
}

Routine TutotorialController::StartMode1Conversation3() {
  return Talk({
      Do([this] {
        SetConversation("");
        ShowGuide(true);
      }),
      Say(mode2L1Conversation3),
      Wait(2),
      Do([this] {
        // No waiting flag goes with this hint; it stays up until another method hides it, such as
        // DisableWithin4Sec.
        SetActive(accelHelpAnim, true);
        ShowGuide(false);
      }),
  });
}

Routine TutotorialController::StartMode1Conversation4() {
  // There is no closing step, so the guide stays on screen after the last line, until a script or
  // indication that hides it.
  return Talk({
      Do([this] {
        SetConversation("");
        ShowGuide(true);
      }),
      Say(mode2L1Conversation4),
      Wait(2),
  });
}

Routine TutotorialController::StartMode1Conversation5() {
  return Talk({
      Do([this] {
        isWaitingForStop = true;
        SetConversation("");
        ShowGuide(true);
        // The hint goes up before the line is typed, so the player can brake while the guide is
        // still speaking.
        SetActive(breakHelpAnim, true);
      }),
      Say(mode2L1Conversation5),
      Wait(1),
      Do([this] { isWaitingForStop = true; }),
  });
}

Routine TutotorialController::StartMode1Conversation6() {
  return Talk({
      Say(mode2L1Conversation6),
      Wait(1),
      Do([this] {
        ShowGuide(false);
        // Cleared before completion is asked for, so the callbacks that test it turn away contacts
        // that arrive afterwards.
        isInTutorailMode = false;
        CallOnLevel("OnLevelCompleteCheck");
      }),
  });
}

Routine TutotorialController::StartReadyForRight() {
  // No clearing step is needed, because the first pass of a Say shows empty text; the previous
  // words stay for about 0.05 s.
  return Talk({Do([this] { ShowGuide(true); }), Say(readyForRightConversation), Wait(1),
               Do([this] { ShowGuide(false); })});
}

Routine TutotorialController::StartReadyForLeft() {
  return Talk({Do([this] { ShowGuide(true); }), Say(readyForLeftConversation), Wait(1),
               Do([this] { ShowGuide(false); })});
}

Routine TutotorialController::StartCrashFirst() {
  return Talk({Do([this] { ShowGuide(true); }), Say(crashConversation), Wait(1), Do([this] {
                 ShowGuide(false);
                 // The failure is reported last, so the guide has explained the missed signal
                 // before the level is failed.
                 OnCrash();
               })});
}

// ---- entry ----

void TutotorialController::Start() {
  instance = this;
  int level = GameData::Level();
  int mode = GameData::GetMode();
  // Mode 0 with level 0 opens the ghost lesson and mode 1 with level 1 the driving lesson. Mode 0
  // at another level goes straight to ghosts and timer. Any other pair, such as mode 1 with level
  // 2, starts nothing here.
  if (mode == 0 && level == 0) {
    Begin(StartConversation());
  } else if (mode == 1 && level == 1) {
    isInTutorailMode = true;
    Begin(StartMode1Conversation());
  } else if (mode == 0) {
    if (CreateZombieAround* sp = CreateZombieAround::instance.Get()) sp->SpawnMany();
    if (GameManager* gm = GameManager::instance.Get()) gm->StartTimer();
  }
}

// ---- callbacks ----

void TutotorialController::FinalConversationCallBack() {
  // The opening talk may still be typing; left running, it would write to the same text box as the
  // new one.
  StopCoroutine(conversationRoutine);
  Begin(FinalConversation());
}

void TutotorialController::CallBackFinsh() {
  StopCoroutine(conversationRoutine);
  Begin(ConversationAfterFinish());
}

void TutotorialController::CallbackMode1StartCFinish() {
  // Outside the lesson this must do nothing, or it would take the controls away in an ordinary
  // level.
  if (!isInTutorailMode) return;
  isWaitingforCallBackAccel = false;
  // Only the last step of StartMode1Conversation2 gives the controls back in this lesson, so that
  // talk has to run to its end.
  if (GameManager* gm = GameManager::instance.Get()) gm->offControl = true;
  SetActive(accelHelpAnim, false);
  Begin(StartMode1Conversation2());
}

void TutotorialController::CallbackMode1C2Finish() {
  isWaitingForBreak = false;
  SetActive(breakHelpAnim, false);
  Begin(StartMode1Conversation3());
}

void TutotorialController::CallbackMode1C3Finish() { Begin(StartMode1Conversation4()); }

void TutotorialController::CallbackMode1C34inish() {
  if (!isInTutorailMode) return;
  Begin(StartMode1Conversation5());
}

void TutotorialController::CallbackWaitForStopFinish() {
  if (!isInTutorailMode) return;
  isWaitingForStop = false;
  Begin(StartMode1Conversation6());
}

// Hides the hint at once; any delay is up to the caller.
void TutotorialController::DisableWithin4Sec() { SetActive(accelHelpAnim, false); }

void TutotorialController::OnCrash() {
  Log("Tutorial Crash");
  CallOnLevel("LevelFailedByCrash");
  CrashSound();
}

// ---- help messages ----

void TutotorialController::HelpFor(const std::string& msg) {
  // Matches are exact and unknown text does nothing. "FirstTimeBreak" and "StopNow" act only
  // during the driving lesson, because their handlers test isInTutorailMode; the others act at any
  // time.
  if (msg == "FirstTimeBreak") FirstTimeBreakHelp();
  else if (msg == "Break") BreakHelp();
  else if (msg == "StopNow") CallbackMode1C34inish();
  else if (msg == "Crash") CallbackCrashOnFirstLevel();
  else if (msg == "ReadyForRight") ReadyForRight();
  else if (msg == "Right") RightIndication();
  else if (msg == "ReadyForLeft") ReadyForLeft();
  else if (msg == "Left") LeftIndication();
}

void TutotorialController::FirstTimeBreakHelp() {
  if (!isInTutorailMode) return;
  // The same script that CallbackMode1C3Finish begins, here reached by a help message.
  Begin(StartMode1Conversation4());
}

void TutotorialController::BreakHelp() { SetActive(breakHelpAnim, true); }

void TutotorialController::CallbackCrashOnFirstLevel() {
  // On level 1 the guide speaks first and StartCrashFirst calls OnCrash at its end; on other
  // levels the failure is immediate.
  if (GameData::Level() == 1) Begin(StartCrashFirst());
  else OnCrash();
}

void TutotorialController::ReadyForRight() { CallBackReadyForRight(); }
void TutotorialController::CallBackReadyForRight() { Begin(StartReadyForRight()); }
void TutotorialController::ReadyForLeft() { CallBackReadyForLeft(); }
void TutotorialController::CallBackReadyForLeft() { Begin(StartReadyForLeft()); }

void TutotorialController::RightIndication() {
  ShowGuide(false);
  SetActive(rightIndicationAnim, true);
}

void TutotorialController::LeftIndication() { SetActive(leftIndicationAnim, true); }

}  // namespace game
