/*
 * Runs one level from its first frame to the scene change: countdown, throttle, brake, speed
 * limits, message tasks, XP, carriages, cameras and the pages over them. Awake and Start set the
 * state up; afterwards Update drives only the countdown, and the rest runs from slider events,
 * calls by other components, delayed Invokes and coroutines. Message tasks share typeOfMessage,
 * typeValue and msgRoutine, so a new message replaces the last one's task. isPageThere is the lock
 * between pages: a result or offer opens only while it is false, which is why a crash or a
 * declined offer clears it before the failure page.
 */
#include "game/level/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/os/OS.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/Services.h"
#include "game/state/GameData.h"
#include "packages/androidutils/AndroidUtils.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"
#include "packages/tween/Tween.h"

namespace game {

using engine::Prefs;
using engine::Time;

// Set in Awake and read by the crash points and the keyboard driving, which check it for null
// before use.
engine::Ref<GameManager> GameManager::instance;
// Static, so the count of continues carries over from one level scene to the next; it returns to 0
// when the rating panel is shown.
int GameManager::rateCount = 0;

namespace {

// An unset field is skipped, so callers can write to any label without checking that the scene has
// it.
void SetText(const engine::Ref<engine::Text>& t, std::string s) {
  if (t) t->text = std::move(s);
}

void SetActive(const engine::Ref<engine::Object>& o, bool on) {
  if (o) o->SetActive(on);
}

// A switch counts as on unless it is exactly "Off".
bool IsOff(const char* key) { return Prefs::GetString(key) == "Off"; }

// Where the train camera sits for each scripted view, in its rig's space, and what the view pays.
struct CameraView {
  // Local to the camera's parent, because SwitchCameraTo moves the camera with MoveLocal and
  // RotateLocal.
  engine::Vec3 position;
  float rotX, rotY;
  // Added to the run's XP. The amount is repeated by hand in the message, so the two must be
  // changed together.
  int points;
  const char* message;
};
// Indexed by view number minus one: view 3 is the third row and pays 25. SwitchCameraTo accepts 1
// to 7, so a new row needs that range widened as well.
constexpr CameraView kCameraViews[7] = {
    {{-0.4f, 1.99f, -9.8f}, 8, 0, 50, "You Gain 50XP"},
    {{-0.4f, 5.3f, -7.8f}, 40, 0, 50, "You Gain 50XP"},
    {{-0.29f, 2, -6.98f}, 2.42f, 2.998f, 25, "You Gain 25XP"},
    {{8.25f, 7.36f, -6.48f}, 32.21f, -51.478f, 100, "You Gain 100XP"},
    {{2.04f, 1.99f, -3.29f}, 8, -18.289f, 100, "You Gain 100XP"},
    {{0.88f, 3.84f, -9.79f}, 6.756f, -6.863f, 100, "You Gain 100XP"},
    {{-0.83f, -0.047f, -0.679f}, 0, 6.863f, 100, "You Gain 100XP"},
};

}  // namespace

// ---- tables ----

double GameManager::LevelTimeFor(int level) {
  // Seconds per level. Numbers outside 0 to 20, negative ones included, fall through to 220.
  if (level == 0) return 120;
  if (level >= 1 && level <= 3) return 180;
  if (level == 4 || level == 5) return 200;
  if (level == 6) return 120;
  if (level >= 7 && level <= 10) return 200;
  if (level >= 11 && level <= 15) return 160;
  if (level >= 16 && level <= 20) return 180;
  return 220;
}

// The XP that counts as 100 percent in StarsFor. Level 13 hands back the value it was given, so
// the target already in the field stays; levels without a row get 100.
int GameManager::TargetXpFor(int level, int current) {
  switch (level) {
    case 2: case 8: case 12: return 350;
    case 3: return 600;
    case 4: case 7: case 10: case 14: case 15: return 800;
    case 5: return 1000;
    case 9: return 500;
    case 13: return current;
    default: return 100;
  }
}

// The posted limit in km/h. The table covers levels 0 to 10, and any other number gets 80 without
// touching the array.
int GameManager::SpeedLimitFor(int level) {
  static constexpr int kLimits[11] = {60, 60, 60, 70, 80, 100, 80, 100, 100, 120, 120};
  return level >= 0 && level <= 10 ? kLimits[level] : 80;
}

// Both parts are rounded down and only the seconds are padded: 125.7 gives 2 minutes and 5
// seconds, shown as "2:05". Zero and below show "00:00".
std::string GameManager::CountdownText(double secondsLeft) {
  if (secondsLeft <= 0) return "00:00";
  double t = secondsLeft;
  double minutes = std::floor(t / 60);
  double seconds = std::floor(t - minutes * 60);
  return fmt::format("{:.0f}:{:02.0f}", minutes, seconds);
}

int GameManager::DisplayedSpeed(float throttle, int kmhPerStep) {
  return kmhPerStep * static_cast<int>(throttle);
}

// ---- creation and first frame ----

void GameManager::Awake() {
  engine::AudioListener::SetVolume(1);
  // Must come before StartTimer, which clears stopTimer through instance and would skip that while
  // it is unset.
  instance = this;
  SetLevel();
  SetQ();
  IgnoreCollision();
  if (speedSlider) speedSlider->onValueChanged.AddListener(this, &GameManager::CheckSpeedSlider);
  SetTimer();
  StartTimer();
  UpdateCurrency();
  UpdateCurrentStop();
  // Holds km/h per throttle step, not the slider's upper end: a train speed of 200 gives 10. It
  // has to be set before CheckSpeedSlider below, which multiplies the throttle by it.
  maxSliderValue = GameData::GetTrainSpeed(GameData::GetCurrentTrainNo()) / 20;
  SetTargetXp();
  UpdateXpPoint();
  CheckSpeedSlider();
  // Invoke finds its method by name, so renaming one of these methods means changing the string
  // too. The controls are hidden now and come back after three seconds, one second after the help
  // appears.
  Invoke("ShowHelp", 2);
  HideInGameContent();
  Invoke("ShowInGameContent", 3);
}

void GameManager::Start() {
  services::HideBanner();
  GameData::SetIsFrom("Com");
  if (IsOff("Music") && bgSource) bgSource->SetEnabled(false);
  SetTimer();
  UpdateCurrency();
  // The posted limit is kept in speedLimit apart from what the label shows, so a task can display
  // its own limit and the label can be put back afterwards.
  speedLimit = SpeedLimitFor(GameData::Level());
  UpdateSpeedLimitText(speedLimit);
  SetTrains();
  // The opening view goes through the same path as a later switch, so with a train camera in the
  // scene it also pays its 50 XP and shows the message.
  SwitchCameraTo(1);
  allCart.clear();
  for (track::Cart* c : engine::FindObjectsOfType<track::Cart>()) allCart.emplace_back(c);
}

void GameManager::Update() { TimerHandler(); }

// ---- countdown, counters, health, hints, clicks ----

void GameManager::StartTimer() {
  if (instance) instance->stopTimer = false;
  _startTime = Time::Now();
}

void GameManager::SetTimer() { levelTime = LevelTimeFor(GameData::Level()); }

void GameManager::TimerHandler() {
  // Set while the save-me offer is up. It freezes the text and keeps the expiry check below from
  // running.
  if (stopTimer) return;
  double now = Time::Now();
  currentTime = levelTime - (now - _startTime);
  // The countdown's text changes once a second: it is formatted again only when the minutes or
  // seconds it shows change (or someone else has written the field since).
  double minutes = -1, seconds = -1;
  // Once time is up both values stay at -1, which matches no running time, so "00:00" is formatted
  // once and then left alone.
  if (!(currentTime <= 0)) {
    minutes = std::floor(currentTime / 60);
    seconds = std::floor(currentTime - minutes * 60);
  }
  if (engine::Text* t = timerText.Get();
      t && !(countdownShown_ && minutes == shownMinutes_ && seconds == shownSeconds_ && t->text == shownCountdown_)) {
    countdownShown_ = true;
    shownCountdown_ = CountdownText(currentTime);
    t->text = shownCountdown_;
    shownMinutes_ = minutes;
    shownSeconds_ = seconds;
  }
  // Measured from the countdown's start, so the offer opens on the first frame after expiry.
  if (currentTime <= 0 && now - _startTime > 2) LoadSaveMe();
}

void GameManager::UpdateCurrency() {
  SetText(inDollarTxt, std::to_string(GameData::GetTotalDollar()));
  SetText(inGesTxt, std::to_string(GameData::GetTotalGems()));
}

// The stored balance and this level's own count move by the same amount. The label is not
// refreshed here; that takes a call to UpdateCurrency.
void GameManager::DollarTaken(int by) {
  GameData::SetDollar(SaturatingAdd(GameData::GetTotalDollar(), by));
  dollarTaken = SaturatingAdd(dollarTaken, by);
}

void GameManager::GemsTaken(int by) {
  GameData::SetGems(SaturatingAdd(GameData::GetTotalGems(), by));
  gemsTaken = SaturatingAdd(gemsTaken, by);
}

void GameManager::UpdateXpPoint() { SetText(xpText, std::to_string(currentXp)); }

void GameManager::SetTargetXp() { targetXpPoint = TargetXpFor(GameData::Level(), targetXpPoint); }

void GameManager::UpdateCurrentStop() {
  SetText(stopsText, fmt::format("{}/{}", currentstops, noOfStops));
}

// Gives the index into levelObj. With no entries at all it still returns 0, so the caller must
// check for an empty list first, as SetLevel does.
int GameManager::PlayedLevel() const {
  int level = GameData::Level();
  if (level >= 0 && level < static_cast<int>(levelObj.size())) return level;
  // A damaged store names a level the scene lacks: the tables keep their "any other" rows, but
  // the player drives level 1's line rather than an empty sky.
  return levelObj.size() > 1 ? 1 : 0;
}

void GameManager::SetLevel() {
  int level = GameData::Level();
  if (level < 0 || level >= static_cast<int>(levelObj.size())) {
    engine::Log(fmt::format("LEVEL: [{}] the level scene has no entry for this level; playing level 1's line", level));
    if (levelObj.empty()) return;
  }
  SetActive(levelObj[PlayedLevel()].levelObj, true);
}

// Each call takes reduceHealthBy off. The bar turns red at 0.4 of its length and below. Hits after
// health has run out ask for the failure page again, which LoadLevelFailed ignores once a page is
// up.
void GameManager::ReduceHealth() {
  currentHealth -= reduceHealthBy;
  float fill = currentHealth / 100;
  if (healthInt) {
    healthInt->SetFillAmount(fill);
    if (fill <= 0.4f) healthInt->color = engine::Color::Red();
  }
  if (currentHealth <= 0) LevelFailedByGhost();
}

void GameManager::HideInGameContent() {
  for (auto& o : hideIngameContentObj) SetActive(o, false);
}

void GameManager::ShowInGameContent() {
  for (auto& o : hideIngameContentObj) SetActive(o, true);
}

// Runs two seconds after Awake and only on level 1; the help goes away three seconds later.
void GameManager::ShowHelp() {
  if (GameData::Level() != 1) return;
  SetActive(helpStart, true);
  Invoke("DisableHelpStart", 3);
}

void GameManager::DisableHelpStart() { SetActive(helpStart, false); }

bool GameManager::isClickable() {
  double now = Time::Now();
  if (!(now > clickTime + 0.55)) return false;
  if (!IsOff("Sound")) {
    if (engine::Object* click = engine::Engine::Current().LoadResource("Click"))
      engine::Instantiate(click);
  }
  clickTime = now;
  return true;
}

void GameManager::OnClick() { isClickable(); }

// ---- the consist ----

void GameManager::SetQ() { carraigeQ = {trainAsQ}; }

void GameManager::IgnoreCollision() {
  // In mode 0 the listed pairs keep colliding; in other modes each collider of one list ignores
  // each of the other. Empty entries are skipped.
  if (GameData::GetMode() == 0) return;
  for (auto& a : colObjForIgnore)
    for (auto& b : colObjToIgnore)
      if (a && b) engine::Physics::IgnoreCollision(b.Get(), a.Get());
}

// Shows the train and wheels at the current index and hides the rest. An index outside a list
// hides everything in it.
void GameManager::SetTrains() {
  int current = GameData::GetCurrentTrainNo();
  for (int i = 0; i < static_cast<int>(trainsObj.size()); ++i) SetActive(trainsObj[i], i == current);
  for (int i = 0; i < static_cast<int>(WheelsObj.size()); ++i) SetActive(WheelsObj[i], i == current);
}

// Clones the carriage template, places it behind the last vehicle, puts it in the queue and
// couples it. Each early return comes before the queue or lastQNo changes, so a failed call leaves
// the consist as it was.
void GameManager::AddToTrain(int carriageNo) {
  if (carriageNo < 0 || carriageNo >= static_cast<int>(carraigeObj.size()) || !carraigeObj[carriageNo]) {
    engine::Log(fmt::format("LEVEL: [carraigeObj {}] the level scene has no carriage of this type", carriageNo));
    return;
  }
  if (lastQNo < 0 || lastQNo >= static_cast<int>(carraigeQ.size()) || !carraigeQ[lastQNo]) return;
  engine::Object* tmpl = carraigeObj[carriageNo].Get();
  engine::Object* clone = engine::Instantiate(tmpl, tmpl->Parent());
  if (!clone) return;
  // Along world z, not along the train's heading: the track puts the carriage on the line.
  engine::Vec3 offset{0, 0, lastQNo == 0 ? -3.0f : -2.2f};
  clone->SetPosition(carraigeQ[lastQNo]->Position() + offset);
  carraigeQ.emplace_back(clone);
  clone->SetActive(true);
  // lastQNo still names the vehicle ahead here. It moves on to the new carriage only after the
  // coupling; raised earlier, it would couple the clone to itself.
  AttachToLastQ(lastQNo, clone);
  IgnoreCollisionByCarriage(clone->GetComponent<engine::Collider>());
  lastQNo += 1;
}

void GameManager::AttachToLastQ(int lastQ, engine::Object* carriageObj) {
  if (!carriageObj || lastQ < 0 || lastQ >= static_cast<int>(carraigeQ.size())) return;
  engine::Object* ahead = carraigeQ[lastQ].Get();
  if (!ahead) return;
  auto* cart = carriageObj->GetComponent<track::Cart>();
  auto* aheadCart = ahead->GetComponent<track::Cart>();
  if (cart && aheadCart) {
    // The carriage starts on the same piece and at the same distance as the vehicle ahead; the
    // spacing then comes from the leader set below.
    cart->SetCurrentTrack(aheadCart->CurrentTrack(), aheadCart->DistanceOnTrack());
    // The coupling: the package keeps the carriage its spacing behind the one ahead, round
    // curves and across pieces, so the consist neither drifts apart nor runs into itself.
    cart->leader = aheadCart;
  }
  if (auto* joint = carriageObj->GetComponent<engine::ConfigurableJoint>())
    joint->connectedBody = ahead->GetComponent<engine::Rigidbody>();
}

// A carriage added during play was not there when IgnoreCollision ran, so its collider gets the
// same exclusions here, whatever the mode.
void GameManager::IgnoreCollisionByCarriage(engine::Collider* _fromcol) {
  if (!_fromcol) return;
  for (auto& b : colObjToIgnore)
    if (b) engine::Physics::IgnoreCollision(_fromcol, b.Get());
}

// Turns the wreck over to physics: the large collider goes on, the camera is cut loose from the
// train, and each collider part of the current train gets a Rigidbody of its own.
void GameManager::EnableDummyCollider() {
  SetActive(bigCollider, true);
  if (engine::Camera* main = engine::Camera::Main()) {
    // When the main camera is the train camera on its rig, the rig is what stays behind: the
    // crash camera move that follows is made in the rig's space, so the camera keeps its rig.
    engine::Object* cam = main->gameObject;
    engine::Object* rig = cam->Parent();
    bool onRig = cam->tag == "TrainCam" && rig;
    (onRig ? rig : cam)->SetParent(nullptr, true);
  }
  int current = GameData::GetCurrentTrainNo();
  if (current < 0 || current >= static_cast<int>(trainsObj.size()) || !trainsObj[current]) return;
  for (auto* col : trainsObj[current]->GetComponentsInChildren<engine::Collider>()) {
    engine::Object* part = col->gameObject;
    // A part that already has a Rigidbody keeps it and does not get a second one.
    if (!part->GetComponent<engine::Rigidbody>()) part->AddComponent<engine::Rigidbody>();
  }
}

// ---- throttle, brake and limits ----

int GameManager::ShownSpeed() const {
  return speedSlider ? DisplayedSpeed(speedSlider->Value(), maxSliderValue) : 0;
}

void GameManager::ApplyLimitColour() {
  if (!speedLimitText) return;
  // Strictly above: with a limit of 60, a shown 60 stays white and 70 turns red.
  bool over = ShownSpeed() > speedLimit;
  speedLimitText->color = over ? engine::Color::Red() : engine::Color::White();
  if (auto* anim = speedLimitText->GetComponent<engine::Animator>()) anim->SetInteger("Index", over ? 1 : 0);
}

// The listener on the slider, so it runs for changes by hand, by key and by StopTrain alike. It
// keeps the speed label, engine volume and limit colour in step with the throttle.
void GameManager::CheckSpeedSlider() {
  SetText(speedText, std::to_string(ShownSpeed()));
  if (trainSource) {
    // The engine note follows the music switch, not the sound switch.
    float v = speedSlider ? speedSlider->Value() * speedSlider->MaxValue() / 2000 : 0;
    trainSource->SetVolume(IsOff("Music") ? 0 : v);
  }
  ApplyLimitColour();
}

void GameManager::UpdateSpeedLimitText(int limt) {
  SetText(speedLimitText, std::to_string(limt));
  // A task may show its own limit here, but the colour always judges the posted one.
  ApplyLimitColour();
}

// Sets a new posted limit. The message has no type, so it also ends any task waiting on the
// message line, such as a horn request; a running limitCheck_ is left alone.
void GameManager::ChangeSpeedLimit(int val) {
  speedLimit = val;
  ShowMessage("Speed Limit Change", "", 0);
  UpdateSpeedLimitText(speedLimit);
}

void GameManager::StopButtonEnter() {
  // The handle stays set after StopTrain has finished by itself, so the engine is asked whether it
  // still runs. Testing the handle alone would make a second press do nothing.
  if (trainRoutine && engine::Engine::Current().Routines().IsRunning(trainRoutine.id)) return;
  trainRoutine = StartCoroutine(StopTrain());
}

// Stopping the routine leaves the throttle where it had got to; releasing the brake does not
// restore the earlier speed.
void GameManager::StopButtonExit() {
  if (trainRoutine) StopCoroutine(trainRoutine);
  trainRoutine = {};
}

engine::Routine GameManager::StopTrain() {
  // Exactly 0, not "below 1": the slider clamps at its minimum, which is 0.
  while (speedSlider && speedSlider->Value() != 0) {
    // Lowers the throttle one step at a time, and each step goes through CheckSpeedSlider. From
    // 2.5 it passes 1.5 and 0.5, then clamps to 0 and the loop ends.
    speedSlider->SetValue(speedSlider->Value() - 1);
    co_await engine::WaitForSeconds(0.01);
  }
}

void GameManager::ShowHandAnimation() {
  SetActive(hand, true);
  Invoke("HideHandAnimation", 2);
}

void GameManager::HideHandAnimation() { SetActive(hand, false); }

void GameManager::ShowBrakeAnimation() {
  SetActive(brakeHande, true);
  Invoke("HideBrakeAnimation", 2);
}

void GameManager::HideBrakeAnimation() { SetActive(brakeHande, false); }

engine::Routine GameManager::CheckSpeedLimit() {
  // The section's own limit, taken as it opens: a sign or a camera view inside the section
  // rewrites typeValue, but not the limit the section asked for.
  const int limit = typeValue;
  for (;;) {
    // Time to slow down, then about three seconds of watching, in turn until the section ends.
    co_await engine::WaitForSeconds(3);
    // 100 looks 0.03 seconds apart make up the three seconds of watching. The loop ends by itself
    // only on a broken limit; otherwise CheckAndSetTasks stops it.
    for (int i = 0; i < 100; ++i) {
      // Unlike the display, the task judges the raw throttle, fractions included.
      float speed = speedSlider ? speedSlider->Value() * static_cast<float>(maxSliderValue) : 0;
      if (speed > static_cast<float>(limit)) {
        // Remembered until the next section opens, so that ShowMessage strips the type from this
        // section's end message and no 250 XP is paid.
        isLimitBreak = true;
        typeOfMessage = "SpeedLimitLose";
        // The message's own five-second routine is stopped first; left running, it would call
        // SetEndMessage later and wipe whatever is on the line by then.
        if (msgRoutine) StopCoroutine(msgRoutine);
        msgRoutine = {};
        SetEndMessage();
        co_return;
      }
      co_await engine::WaitForSeconds(0.03);
    }
  }
}

// ---- messages ----

void GameManager::ShowMessage(const std::string& _message, const std::string& _typeOfMsg,
                              int _typeValue) {
  // These four kinds are commands rather than messages. They return before the message line is
  // touched, so a running message and its task go on. For SwitchCam the value is the view number.
  if (_typeOfMsg == "SwitchCam") {
    SwitchCameraTo(_typeValue);
    return;
  }
  if (_typeOfMsg == "Help") {
    SetActive(helpStop, true);
    Invoke("HideHelpStop", 3);
    return;
  }
  if (_typeOfMsg == "Indication") {
    ShowHandAnimation();
    return;
  }
  if (_typeOfMsg == "Brake") {
    ShowBrakeAnimation();
    return;
  }
  // A new message replaces the one on the line, and its task with it.
  if (msgRoutine) StopCoroutine(msgRoutine);
  msgRoutine = StartCoroutine(MessageRoutine(_message));
  // A section whose limit was broken earns nothing at its end.
  typeOfMessage = _typeOfMsg == "SpeedLimitEnd" && isLimitBreak ? "" : _typeOfMsg;
  typeValue = _typeValue;
}

void GameManager::HideHelpStop() { SetActive(helpStop, false); }

engine::Routine GameManager::MessageRoutine(std::string message) {
  // One frame first, so the kind and value stored after the start are in place.
  co_await engine::NextFrame();
  SetText(messageTxt, message);
  CheckAndSetTasks();
  // After five seconds the message ends and with it an unanswered horn request. A "SpeedLimit"
  // message just clears its text, while limitCheck_ goes on watching the section. A
  // "SpeedLimitEnd" has already cleared msgRoutine, so it is not ended twice.
  co_await engine::WaitForSeconds(5);
  if (msgRoutine) SetEndMessage();
}

// Called by MessageRoutine once the type and value are in place. Only the opening and closing of a
// speed section need work here; a horn request simply waits in typeOfMessage.
void GameManager::CheckAndSetTasks() {
  if (typeOfMessage == "SpeedLimit") {
    isLimitBreak = false;
    UpdateSpeedLimitText(typeValue);
    // A section that opens while another is still watched takes over, so only one watcher judges
    // the throttle.
    if (limitCheck_) StopCoroutine(limitCheck_);
    limitCheck_ = StartCoroutine(CheckSpeedLimit());
  } else if (typeOfMessage == "SpeedLimitEnd") {
    // The section is over, kept or not: nothing watches the throttle any more.
    if (limitCheck_) StopCoroutine(limitCheck_);
    limitCheck_ = {};
    if (!msgRoutine) return;
    StopCoroutine(msgRoutine);
    // Pays the 250 XP at once instead of after five seconds. typeOfMessage must still be
    // "SpeedLimitEnd" at this point, as SetEndMessage picks the outcome from it and then clears
    // it.
    SetEndMessage();
    msgRoutine = {};
    // Puts the posted limit back on the label in place of the section's own.
    UpdateSpeedLimitText(speedLimit);
  }
}

// Settles the current task by its type: a lost horn or speed chance, the section's reward, or just
// an empty line. Clearing the type at the end keeps a task from being settled again.
void GameManager::SetEndMessage() {
  // An earlier text may still have its two-second clearing under way; left running, it would wipe
  // the text written below too soon.
  if (resetMsgRoutine) StopCoroutine(resetMsgRoutine);
  resetMsgRoutine = {};
  if (typeOfMessage == "Horn") {
    SetText(messageTxt, "You lose chance to get 100  points");
    resetMsgRoutine = StartCoroutine(ResetToEmpty());
  } else if (typeOfMessage == "SpeedLimitLose") {
    SetText(messageTxt, "You lose chance to get 250  points");
    resetMsgRoutine = StartCoroutine(ResetToEmpty());
    UpdateSpeedLimitText(speedLimit);
  } else if (typeOfMessage == "SpeedLimitEnd") {
    SetText(messageTxt, "You Gain 250XP");
    typeValue = 0;
    resetMsgRoutine = StartCoroutine(ResetToEmpty());
    currentXp += 250;
    UpdateXpPoint();
  } else {
    SetText(messageTxt, "");
  }
  typeOfMessage = "";
}

engine::Routine GameManager::ResetToEmpty() {
  co_await engine::WaitForSeconds(2);
  SetText(messageTxt, "");
}

// ---- completion and rewards ----

bool GameManager::HasPage(const engine::Ref<engine::Object>& page, const char* field) {
  if (page) return true;
  if (std::find(missingLogged_.begin(), missingLogged_.end(), field) == missingLogged_.end()) {
    missingLogged_.push_back(field);
    engine::Log(fmt::format("LEVEL: [{}] the level scene has no such page; skipped", field));
  }
  return false;
}

// Turns XP into one to three stars by whole percent, rounded down. With a target of 800, 480
// points are 60 percent and one star, 607 are 75 percent and two stars, and 608 reach 76 and
// three. The product is computed in 64 bits so that large totals do not overflow.
int GameManager::StarsFor(int points, int target) {
  // A target of 0 or less is a content slip; the run then counts as meeting it in full.
  int percent = target > 0 ? static_cast<int>(static_cast<long long>(points) * 100 / target) : 100;
  if (percent <= 60) return 1;
  if (percent >= 76) return 3;
  return 2;
}

void GameManager::OnLevelCompleteCheck() {
  if (!isPageThere) LoadLevelComplete();
}

void GameManager::LoadLevelComplete() {
  if (isPageThere) return;
  // The jingle plays only when the switch is exactly "On", whereas the other sound checks look for
  // "Off".
  if (Prefs::GetString("Sound") != "On" && levelCompletePage) {
    if (auto* jingle = levelCompletePage->GetComponent<engine::AudioSource>()) jingle->SetEnabled(false);
  }
  if (trainSource) trainSource->SetVolume(0);
  HideInGameContent();
  GameData::SetStarted();
  Invoke("ShowCBannerAds", 0.15f);
  StartCoroutine(ShowAd("levelCom", 1.45f, 1.65f));
  Invoke("ShowBanner", 0.7f);
  // The countdown is not stopped on completion. This flag is what keeps its expiry from opening
  // the save-me offer over the result.
  isPageThere = true;
  levelCompleted_ = true;
  SetTextForLevelComPanel();
  if (HasPage(levelCompletePage, "levelCompletePage")) levelCompletePage->SetActive(true);
  UnlockLevel();
  Invoke("SubmitScore", 0.25f);
  AnimateEachObjInChild(levelCompletePage.Get());
  // Must stay last: the stars, the total and the unlocking above all read the current level. Level
  // 20 does not move on.
  if (GameData::Level() < 20) GameData::SetLevel(GameData::Level() + 1);
}

void GameManager::SetTextForLevelComPanel() {
  // The completion bonus counts towards the stars. Where the target is 100, the bonus alone
  // reaches 100 percent and earns three stars.
  currentXp += 100;
  SetText(currentXpPoint_Com, std::to_string(currentXp));
  GameData::SetTotalXp(GameData::GetTotalXp() + currentXp);
  SetText(totalXpPoints, std::to_string(GameData::GetTotalXp()));
  int earned = StarsFor(currentXp, targetXpPoint);
  for (int i = 0; i < static_cast<int>(stars.size()); ++i) SetActive(stars[i], i < earned);
  // The menu's level buttons show the best rating the level ever had.
  int level = GameData::Level();
  GameData::SetStarCollectedIn(level, std::max(GameData::GetStarCollected(level), earned));
  // 100 to 300 coins, only shown for now. They are paid in OnCloseRewardPanel, so a run that does
  // not lead to the reward panel pays none.
  coinsToGive = earned * 100;
  SetText(coinsEarnTxt_Com, std::to_string(coinsToGive));
}

void GameManager::UnlockLevel() {
  int next = GameData::Level() + 1;
  // Has to be asked before the unlocking below. Only a level that was still locked brings the
  // reward panel, so replaying a finished level does not offer it again.
  if (!GameData::IsLevelUnLock(next)) canShowLevelReward = true;
  GameData::UnLockLevel(next);
}

// Picks what follows the result: the rating panel on the fourth continue or later while the game
// is unrated, else the reward panel if one was earned, else the menu. A reward waiting behind the
// rating panel is opened by that panel's later and never buttons.
void GameManager::OnPlayLevelCom() {
  rateCount += 1;
  if (GameData::Level() <= 15) GameData::SetIsFrom("Com");
  if (rateCount >= 4 && !GameData::isRated() && RatePanel) {
    RatePanel->SetActive(true);
    AnimateEachObjInChild(RatePanel.Get());
    rateCount = 0;
  } else if (canShowLevelReward && HasPage(rewardPanel, "rewardPanel")) {
    rewardPanel->SetActive(true);
    AnimateEachObjInChild(rewardPanel.Get());
  } else {
    LeaveForMenu();
  }
  isClickable();
}

void GameManager::OnCloseRewardPanel() {
  isClickable();
  // A balance damaged into overflow range must not wrap below zero on payment.
  long long coins = static_cast<long long>(GameData::GetCoins()) + coinsToGive;
  GameData::SetCoins(static_cast<int>(std::min<long long>(coins, std::numeric_limits<int>::max())));
  AnimateEachObjOutChild(rewardPanel.Get());
  LeaveForMenu();
}

void GameManager::OnHomeLevelCom() {
  AnimateEachObjOutChild(levelCompletePage.Get());
  GameData::SetIsFrom("Menu");
  LeaveForMenu();
}

void GameManager::SubmitScore() {}

// Waits a random time between the two values, or exactly the first when they are equal; 0 and 0
// means no wait. The facade is looked up after the wait, just before it is used.
engine::Routine GameManager::ShowAd(std::string at, float xval, float yval) {
  float wait = xval < yval ? engine::Random::RangeF(xval, yval) : xval;
  if (wait > 0) co_await engine::WaitForSeconds(wait);
  if (services::FacadeExists()) services::ShowAdAt(at, xval, yval);
}

void GameManager::ShowBanner() { services::ShowBanner(); }

void GameManager::HideBanner() { services::HideBanner(); }

void GameManager::ShowCBannerAds() {
  if (engine::Object* ads = engine::FindObject("AdController")) ads->SendMessage("ShowCBannerAds", false);
}

namespace {
void SetInFlag(engine::Object* parentObj, bool in) {
  // Callers pass their page even after HasPage has found it missing, so null has to be accepted.
  if (!parentObj) return;
  for (auto* a : parentObj->GetComponentsInChildren<engine::Animator>(true)) a->SetBool("In", in);
}
}  // namespace

void GameManager::AnimateEachObjInChild(engine::Object* parentObj) { SetInFlag(parentObj, true); }

void GameManager::AnimateEachObjOutChild(engine::Object* parentObj) { SetInFlag(parentObj, false); }

// ---- failure and the save-me offer ----

void GameManager::LevelFailedByGhost() { Invoke("LoadLevelFailed", 0.1f); }

void GameManager::LevelFailedByCrash() {
  // A completed level can no longer fail: a train that runs on past the station into a crash
  // point must not put the failure page over the result the player has already been paid.
  if (levelCompleted_) {
    engine::Log("Crash after the level was completed: the result stands");
    return;
  }
  if (!IsOff("Sound")) {
    if (engine::Object* crash = engine::Engine::Current().LoadResource("CrashSource")) engine::Instantiate(crash);
  }
  if (trainSource) trainSource->SetVolume(0);
  // LoadLevelFailed returns while this is set, so it is cleared to let the failure page open even
  // if another page held the lock.
  isPageThere = false;
  stopTimer = false;
  engine::Object* cam = engine::Engine::Current().FindWithTag("TrainCam");
  _trainCam = cam;
  if (!cam) {
    // Without a train camera there is no move to wait for; the page follows at once.
    LoadLevelFailed();
    return;
  }
  // The rig stays at the wreck while the train (or what is left of it) goes on.
  if (engine::Object* rig = cam->Parent()) rig->SetParent(nullptr, true);
  // The failure page waits for this two-second move and is opened by method name when it
  // completes. The turn below runs alongside, and nothing waits for it.
  tween::Tween::MoveLocal(cam, {2.07f, 0, 13.03f}, 2)
      .Ease(tween::Ease::Linear)
      .OnComplete(gameObject, "LoadLevelFailed");
  tween::Tween::RotateLocal(cam, {0, -164.127f, 0}, tween::Speed{120}).Ease(tween::Ease::Linear);
}

void GameManager::LoadLevelFailed() {
  // A ghost, a crash and a declined offer can each lead here; the first to arrive opens the page
  // and the others return.
  if (isPageThere) return;
  HideInGameContent();
  StartCoroutine(ShowAd("levelFail", 1.45f, 1.67f));
  Invoke("ShowBanner", 0.7f);
  Invoke("ShowCBannerAds", 0.15f);
  isPageThere = true;
  if (HasPage(levelFailedPage, "levelFailedPage")) levelFailedPage->SetActive(true);
  AnimateEachObjInChild(levelFailedPage.Get());
}

// Opened by TimerHandler when time runs out. It brakes the train, freezes the countdown and starts
// the short wait for an answer.
void GameManager::LoadSaveMe() {
  if (isPageThere) return;
  if (!trainRoutine) trainRoutine = StartCoroutine(StopTrain());
  isPageThere = true;
  stopTimer = true;
  if (HasPage(saveObj, "saveObj")) saveObj->SetActive(true);
  SetActive(saveMeFade, true);
  AnimateEachObjInChild(saveObj.Get());
  if (!saveMeRoutine) saveMeRoutine = StartCoroutine(SaveMeEnumerator());
}

engine::Routine GameManager::SaveMeEnumerator() {
  // 100 steps of 0.01 seconds give the player about a second to answer while the bar fills from 0
  // to 0.99.
  for (int i = 0; i < 100; ++i) {
    co_await engine::WaitForSeconds(0.01);
    if (saveMeFillBar) saveMeFillBar->SetFillAmount(static_cast<float>(i) / 100);
  }
  // The offer ran out: its handle goes first, so the decline does not stop this routine.
  saveMeRoutine = {};
  OnCloseSaveMe();
}

void GameManager::OnSaveByYes() {
  // Set before the request, because OnCallBackVideo decides by this word what the reward is for
  // and would grant nothing without it.
  rewardType = "SaveTime";
  services::GiveRewards();
}

void GameManager::OnCallBackVideo() {
  if (rewardType == "SaveTime") SaveKnow();
  rewardType = "";
}

// Takes back what LoadSaveMe did: the offer's wait and the braking stop, the lock opens and the
// countdown runs again.
void GameManager::SaveKnow() {
  if (saveMeRoutine) StopCoroutine(saveMeRoutine);
  if (trainRoutine) StopCoroutine(trainRoutine);
  AnimateEachObjOutChild(saveObj.Get());
  SetActive(saveMeFade, false);
  stopTimer = false;
  // Together with StartTimer this gives 30 seconds from now, whatever the level's own time was.
  levelTime = 30;
  isPageThere = false;
  StartTimer();
  if (timerText) timerText->color = engine::Color::White();
}

void GameManager::OnCloseSaveMe() {
  AnimateEachObjOutChild(saveObj.Get());
  // The offer held the lock itself, so it is released first; otherwise LoadLevelFailed would
  // return and no page would follow. stopTimer stays set, so the countdown does not reopen the
  // offer.
  isPageThere = false;
  LoadLevelFailed();
  SetActive(saveMeFade, false);
  if (saveMeRoutine) StopCoroutine(saveMeRoutine);
}

void GameManager::ShowVideoReward() {
  isClickByReward = true;
  services::GiveRewards();
}

void GameManager::OnRetryFailed() {
  AnimateEachObjOutChild(levelFailedPage.Get());
  isClickable();
  ReloadLevel();
}

void GameManager::OnHomeLevelFailed() {
  AnimateEachObjOutChild(levelFailedPage.Get());
  GameData::SetIsFrom("Menu");
  LeaveForMenu();
}

// ---- horn ----

void GameManager::Horn_OnPointerEnter() {
  // Taken before the check below, so a repeated enter call restarts the measured hold even though
  // the sound is already on.
  hornStartTime = Time::Now();
  if (isHornEnter) return;
  isHornEnter = true;
  if (hornRoutine) StopCoroutine(hornRoutine);
  hornRoutine = StartCoroutine(PlayHorn());
}

void GameManager::Horn_OnPointerExit() {
  isHornEnter = false;
  if (hornRoutine) StopCoroutine(hornRoutine);
  hornRoutine = StartCoroutine(StopHorn());
  // Judged only on release: the hold must be longer than 0.8 seconds and the request still open.
  // Clearing the type keeps one request from paying twice, and makes the message's end blank the
  // line instead of reporting a lost chance.
  if (Time::Now() > hornStartTime + 0.8 && typeOfMessage == "Horn") {
    currentXp += 100;
    typeOfMessage = "";
    UpdateXpPoint();
  }
}

engine::Routine GameManager::PlayHorn() {
  if (IsOff("Sound") || !hornSource) co_return;
  co_await engine::NextFrame();
  while (hornSource && hornSource->Volume() < 1) {
    // The cap brings the volume to exactly 1 in spite of rounding, which ends the loop; playback
    // starts only then. PlayHorn and StopHorn share hornRoutine, so one is stopped before the
    // other changes the volume.
    hornSource->SetVolume(std::min(1.0f, hornSource->Volume() + 0.1f));
    co_await engine::WaitForSeconds(0.001);
  }
  if (hornSource) hornSource->Play();
}

engine::Routine GameManager::StopHorn() {
  if (IsOff("Sound") || !hornSource) co_return;
  co_await engine::NextFrame();
  while (hornSource && hornSource->Volume() != 0) {
    // The floor at 0 matters because the loop waits for exactly 0, which repeated steps of 0.1
    // could miss.
    hornSource->SetVolume(std::max(0.0f, hornSource->Volume() - 0.1f));
    co_await engine::WaitForSeconds(0.001);
  }
  if (hornSource) hornSource->Stop();
}

// ---- leaving the level, purchases ----

// ---- pause ----

void GameManager::OnPauseBtn() {
  if (!pausePage || !pausePage->ActiveSelf()) {
    ShowPausePage();
  } else {
    isClickable();
    HidePausePage();
  }
}

void GameManager::ShowPausePage() {
  engine::AudioListener::SetVolume(0);
  // Stops game time for as long as the page is up. Each way out of pause goes through
  // HidePausePage, which sets it back to 1.
  Time::SetScale(0);
  StartCoroutine(ShowAd("paused", 0, 0));
  ShowBanner();
  if (HasPage(pausePage, "pausePage")) {
    pausePage->SetActive(true);
    AnimateEachObjInChild(pausePage.Get());
  }
  SetActive(pauseBtn, false);
  HideInGameContent();
}

void GameManager::HidePausePage() {
  engine::AudioListener::SetVolume(1);
  HideBanner();
  Time::SetScale(1);
  // The page moves out and puts itself away; without its motion it simply goes.
  if (pausePage) {
    AnimateEachObjOutChild(pausePage.Get());
    if (!pausePage->GetComponent<engine::Animator>()) pausePage->SetActive(false);
  }
  SetActive(pauseBtn, true);
  ShowInGameContent();
}

void GameManager::OnClosePause() {
  isClickable();
  HidePausePage();
}

void GameManager::OnRetryPause() {
  HidePausePage();
  isClickable();
  ReloadLevel();
  Time::SetScale(1);
}

void GameManager::OnHome() {
  GameData::SetIsFrom("Menu");
  HidePausePage();
  LeaveForMenu();
  Time::SetScale(1);
  isClickable();
}

void GameManager::OnMoreGame() { services::ShowMoreGame(); }

// ---- leaving the level ----

void GameManager::LeaveForMenu() { StartCoroutine(LoadMenu()); }

void GameManager::ReloadLevel() { StartCoroutine(ReLoadGame()); }

engine::Routine GameManager::LoadMenu() {
  // Until the menu scene is in the build, home plays the level again.
  return LeaveScene(engine::Engine::SceneRegistered("Menu") ? "Menu" : "InGame");
}

engine::Routine GameManager::ReLoadGame() { return LeaveScene("InGame"); }

// The shared way out of the level: 0.25 seconds, then 1 second, then the bar's 3 seconds, so the
// new scene is requested after about 4.25 seconds.
engine::Routine GameManager::LeaveScene(std::string target) {
  services::HideAllPromotions();
  co_await engine::WaitForSeconds(0.25);
  StartCoroutine(ShowAd("loading", 0, 0));
  // Keeps the save-me offer and the result pages from opening while the level is being left.
  isPageThere = true;
  engine::AudioListener::SetVolume(0);
  co_await engine::WaitForSeconds(1);
  ShowBanner();
  if (HasPage(loadingObj, "loadingObj")) {
    loadingObj->SetActive(true);
    AnimateEachObjInChild(loadingObj.Get());
  }
  // Started without waiting, since LoadingDots has no end of its own; the bar is awaited and
  // decides when the scene is loaded.
  StartCoroutine(LoadingDots());
  co_await LoadingBar();
  engine::Engine::Current().LoadScene(target);
}

std::string GameManager::LoadingDotsAt(int step) {
  static const char* kDots[5] = {"", ".", "..", "...", "...."};
  // The double remainder keeps the index within 0 to 4 even for negative steps: 7 gives 2, and -1
  // gives 4.
  return kDots[((step % 5) + 5) % 5];
}

engine::Routine GameManager::LoadingDots() {
  for (int step = 0;; ++step) {
    SetText(loadingText, LoadingDotsAt(step));
    co_await engine::WaitForSeconds(0.1);
  }
}

// The bar is a timed fill of 100 steps of 0.03 seconds and does not measure loading, which
// LeaveScene requests only afterwards.
engine::Routine GameManager::LoadingBar() {
  if (loadingImage) loadingImage->SetFillAmount(0);
  for (int i = 0; i < 100; ++i) {
    if (loadingImage) loadingImage->SetFillAmount(static_cast<float>(i) / 100);
    co_await engine::WaitForSeconds(0.03);
  }
}

void GameManager::OnRateNow() {
  std::string id = services::StorePackageId();
  // The link goes through the URL opener's allow-list; the panel stays up for later or never.
  if (!id.empty()) engine::OpenURL("market://details?id=" + id);
  isClickable();
  // Stored even when there was no package id to open; OnPlayLevelCom then stops offering the
  // panel.
  GameData::SetIsRated("true");
}

// Leaves the rated flag alone, so the panel can come back after four more continues. A reward the
// panel had held back is shown now.
void GameManager::OnRateLater() {
  AnimateEachObjOutChild(RatePanel.Get());
  if (canShowLevelReward && HasPage(rewardPanel, "rewardPanel")) {
    rewardPanel->SetActive(true);
    AnimateEachObjInChild(rewardPanel.Get());
  } else {
    LeaveForMenu();
  }
  isClickable();
}

void GameManager::OnNeverRate() {
  AnimateEachObjOutChild(RatePanel.Get());
  // Refusing is stored the same way as rating, as both mean that the panel should not be offered
  // again.
  GameData::SetIsRated("true");
  isClickable();
  if (canShowLevelReward && HasPage(rewardPanel, "rewardPanel")) {
    rewardPanel->SetActive(true);
    AnimateEachObjInChild(rewardPanel.Get());
  } else {
    LeaveForMenu();
  }
}

void GameManager::PurchaseItem(int i) {
  // Desktop builds are never the engine's editor: purchases always go through the store.
  services::PurchaseItem(i);
}

// Item 3 unlocks trains 0 to 9 and item 2 unlocks levels 0 to 24; other numbers do nothing and
// show no toast. The Android helper shows the text only if the service did not.
void GameManager::OnCallBackPurchasedItem(int itemNo) {
  std::string toast;
  if (itemNo == 3) {
    for (int n = 0; n <= 9; ++n) GameData::UnlockTrain(n);
    toast = "Successfully Unlock all Coasters, Thanks you!";
  } else if (itemNo == 2) {
    for (int n = 0; n <= 24; ++n) GameData::UnLockLevel(n);
    toast = "Successfully Unlock all Levels, Thanks you!";
  } else {
    return;
  }
  if (!services::ToastMessage(toast)) androidutils::AndroidUtils::ShowToast(toast);
}

// ---- cameras and passengers ----

void GameManager::SwitchCameraTo(int no) {
  // Comes before the checks below, so the passengers may be heard even when there is no train
  // camera or the view number is out of range.
  CharacterNoises();
  engine::Object* cam = engine::Engine::Current().FindWithTag("TrainCam");
  currentCam = cam;
  if (!cam) return;
  if (no < 1 || no > 7) return;
  const CameraView& view = kCameraViews[no - 1];
  SetText(messageTxt, view.message);
  // Only the value is reset, not typeOfMessage, so a horn request that was open before the switch
  // can still be answered.
  typeValue = 0;
  if (resetMsgRoutine) StopCoroutine(resetMsgRoutine);
  resetMsgRoutine = StartCoroutine(ResetToEmpty());
  currentXp = SaturatingAdd(currentXp, view.points);
  UpdateXpPoint();
  tween::Tween::MoveLocal(cam, view.position, 2).Ease(tween::Ease::Linear);
  tween::Tween::RotateLocal(cam, {view.rotX, view.rotY, 0}, 2).Ease(tween::Ease::Linear);
}

// Lets the passengers be heard at most once in five seconds. The wait starts anew even when the
// sound is still playing and is not started again. Like the engine note, it follows the music
// switch.
void GameManager::CharacterNoises() {
  if (IsOff("Music")) return;
  double now = Time::Now();
  if (now - noiseTime <= 5) return;
  noiseTime = now;
  if (characternoiseSource && !characternoiseSource->IsPlaying()) characternoiseSource->Play();
}

}  // namespace game
