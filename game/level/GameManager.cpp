#include "game/level/GameManager.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/Services.h"
#include "game/state/GameData.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"
#include "packages/tween/Tween.h"

namespace game {

using engine::Prefs;
using engine::Time;

engine::Ref<GameManager> GameManager::instance;
int GameManager::rateCount = 0;

namespace {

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
  engine::Vec3 position;
  float rotX, rotY;
  int points;
  const char* message;
};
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
  if (level == 0) return 120;
  if (level >= 1 && level <= 3) return 180;
  if (level == 4 || level == 5) return 200;
  if (level == 6) return 120;
  if (level >= 7 && level <= 10) return 200;
  if (level >= 11 && level <= 15) return 160;
  if (level >= 16 && level <= 20) return 180;
  return 220;
}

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

int GameManager::SpeedLimitFor(int level) {
  static constexpr int kLimits[11] = {60, 60, 60, 70, 80, 100, 80, 100, 100, 120, 120};
  return level >= 0 && level <= 10 ? kLimits[level] : 80;
}

std::string GameManager::CountdownText(double secondsLeft) {
  if (secondsLeft <= 0) return "00:00";
  // The clock is a sum of frame times, so 11 s of 1/60 s frames can come out a hair over 11;
  // a microsecond of slack keeps the shown second from flipping early on that noise.
  double t = secondsLeft + 1e-6;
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
  instance = this;
  SetLevel();
  SetQ();
  IgnoreCollision();
  if (speedSlider) speedSlider->onValueChanged.AddListener(this, &GameManager::CheckSpeedSlider);
  SetTimer();
  StartTimer();
  UpdateCurrency();
  UpdateCurrentStop();
  maxSliderValue = GameData::GetTrainSpeed(GameData::GetCurrentTrainNo()) / 20;
  SetTargetXp();
  UpdateXpPoint();
  CheckSpeedSlider();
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
  speedLimit = SpeedLimitFor(GameData::Level());
  UpdateSpeedLimitText(speedLimit);
  SetTrains();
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
  if (stopTimer) return;
  double now = Time::Now();
  currentTime = levelTime - (now - _startTime);
  SetText(timerText, CountdownText(currentTime));
  // Measured from the countdown's start, so the offer opens on the first frame after expiry.
  if (currentTime <= 0 && now - _startTime > 2) LoadSaveMe();
}

void GameManager::UpdateCurrency() {
  SetText(inDollarTxt, std::to_string(GameData::GetTotalDollar()));
  SetText(inGesTxt, std::to_string(GameData::GetTotalGems()));
}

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

void GameManager::SetLevel() {
  int level = GameData::Level();
  if (level < 0 || level >= static_cast<int>(levelObj.size())) {
    engine::Log(fmt::format("LEVEL: [{}] the level scene has no entry for this level", level));
    return;
  }
  SetActive(levelObj[level].levelObj, true);
}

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
  if (GameData::GetMode() == 0) return;
  for (auto& a : colObjForIgnore)
    for (auto& b : colObjToIgnore)
      if (a && b) engine::Physics::IgnoreCollision(b.Get(), a.Get());
}

void GameManager::SetTrains() {
  int current = GameData::GetCurrentTrainNo();
  for (int i = 0; i < static_cast<int>(trainsObj.size()); ++i) SetActive(trainsObj[i], i == current);
  for (int i = 0; i < static_cast<int>(WheelsObj.size()); ++i) SetActive(WheelsObj[i], i == current);
}

// ---- throttle, brake and limits ----

int GameManager::ShownSpeed() const {
  return speedSlider ? DisplayedSpeed(speedSlider->Value(), maxSliderValue) : 0;
}

void GameManager::ApplyLimitColour() {
  if (!speedLimitText) return;
  bool over = ShownSpeed() > speedLimit;
  speedLimitText->color = over ? engine::Color::Red() : engine::Color::White();
  if (auto* anim = speedLimitText->GetComponent<engine::Animator>()) anim->SetInteger("Index", over ? 1 : 0);
}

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

void GameManager::ChangeSpeedLimit(int val) {
  speedLimit = val;
  ShowMessage("Speed Limit Change", "", 0);
  UpdateSpeedLimitText(speedLimit);
}

void GameManager::StopButtonEnter() {
  if (trainRoutine && engine::Engine::Current().Routines().IsRunning(trainRoutine.id)) return;
  trainRoutine = StartCoroutine(StopTrain());
}

void GameManager::StopButtonExit() {
  if (trainRoutine) StopCoroutine(trainRoutine);
  trainRoutine = {};
}

engine::Routine GameManager::StopTrain() {
  // Exactly 0, not "below 1": the slider clamps at its minimum, which is 0.
  while (speedSlider && speedSlider->Value() != 0) {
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
  // Time to slow down after the task is set.
  co_await engine::WaitForSeconds(3);
  for (int i = 0; i < 100; ++i) {
    // Unlike the display, the task judges the raw throttle, fractions included.
    float speed = speedSlider ? speedSlider->Value() * static_cast<float>(maxSliderValue) : 0;
    if (speed > static_cast<float>(typeValue)) {
      isLimitBreak = true;
      typeOfMessage = "SpeedLimitLose";
      if (msgRoutine) StopCoroutine(msgRoutine);
      msgRoutine = {};
      SetEndMessage();
      co_return;
    }
    co_await engine::WaitForSeconds(0.03);
  }
  StartCoroutine(CheckSpeedLimit());
}

// ---- messages ----

void GameManager::ShowMessage(const std::string& _message, const std::string& _typeOfMsg,
                              int _typeValue) {
  // The kinds that act at once (camera views, hints) and the tasks a message starts arrive with
  // the task flow; every message already shows on the line and clears itself.
  if (msgRoutine) StopCoroutine(msgRoutine);
  msgRoutine = StartCoroutine(MessageRoutine(_message));
  // A section whose limit was broken earns nothing at its end.
  typeOfMessage = _typeOfMsg == "SpeedLimitEnd" && isLimitBreak ? "" : _typeOfMsg;
  typeValue = _typeValue;
}

engine::Routine GameManager::MessageRoutine(std::string message) {
  // One frame first, so the kind and value stored after the start are in place.
  co_await engine::NextFrame();
  SetText(messageTxt, message);
  co_await engine::WaitForSeconds(5);
  if (msgRoutine) SetEndMessage();
}

void GameManager::SetEndMessage() {
  if (resetMsgRoutine) StopCoroutine(resetMsgRoutine);
  resetMsgRoutine = {};
  if (typeOfMessage == "SpeedLimitLose") {
    SetText(messageTxt, "You lose chance to get 250  points");
    resetMsgRoutine = StartCoroutine(ResetToEmpty());
    UpdateSpeedLimitText(speedLimit);
  } else {
    // The horn and passed-section outcomes come with the task flow.
    SetText(messageTxt, "");
  }
  typeOfMessage = "";
}

engine::Routine GameManager::ResetToEmpty() {
  co_await engine::WaitForSeconds(2);
  SetText(messageTxt, "");
}

// ---- failure ----

void GameManager::LevelFailedByGhost() {
  // The failure page and its delayed opening arrive with the failure flow.
}

void GameManager::LoadSaveMe() {
  if (isPageThere) return;
  // The save-me offer (braking, the panel and its countdown bar) is added with the failure flow.
}

// ---- cameras and passengers ----

void GameManager::SwitchCameraTo(int no) {
  CharacterNoises();
  engine::Object* cam = engine::Engine::Current().FindWithTag("TrainCam");
  currentCam = cam;
  if (!cam) return;
  if (no < 1 || no > 7) return;
  const CameraView& view = kCameraViews[no - 1];
  SetText(messageTxt, view.message);
  typeValue = 0;
  if (resetMsgRoutine) StopCoroutine(resetMsgRoutine);
  resetMsgRoutine = StartCoroutine(ResetToEmpty());
  currentXp = SaturatingAdd(currentXp, view.points);
  UpdateXpPoint();
  tween::Tween::MoveLocal(cam, view.position, 2).Ease(tween::Ease::Linear);
  tween::Tween::RotateLocal(cam, {view.rotX, view.rotY, 0}, 2).Ease(tween::Ease::Linear);
}

void GameManager::CharacterNoises() {
  if (IsOff("Music")) return;
  double now = Time::Now();
  if (now - noiseTime <= 5) return;
  noiseTime = now;
  if (characternoiseSource && !characternoiseSource->IsPlaying()) characternoiseSource->Play();
}

}  // namespace game
