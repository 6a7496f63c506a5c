#include "game/level/SpeedControl.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"

namespace game {

engine::Ref<SpeedControl> SpeedControl::instance;

namespace {

GameManager* FindGameManager() {
  if (GameManager* gm = GameManager::instance.Get()) return gm;
  return engine::FindObjectOfType<GameManager>();
}

// The current level's first piece, or null when the level scene has no entry for it.
track::TrackPiece* LevelStartTrack() {
  GameManager* gm = FindGameManager();
  if (!gm) return nullptr;
  if (gm->levelObj.empty()) return nullptr;
  return gm->levelObj[gm->PlayedLevel()].track.Get();
}

}  // namespace

float SpeedControl::WheelSpeed(float value, float maxValue) {
  if (maxValue == 0) return 0;
  float r = value * 1.5f / maxValue;
  if (r == 0) return 0;
  if (r > 0 && r <= 0.4f) return 0.5f;
  return r;
}

float SpeedControl::LocomotivePace(int kmhPerStep) {
  return kmhPerStep > 0 ? static_cast<float>(kmhPerStep) / kFirstLocomotiveKmhPerStep : 1.0f;
}

void SpeedControl::Awake() {
  instance = this;
  // One scene serves every level: carts start wherever the current level's line starts.
  track::Cart::SetDefaultStartProvider(&LevelStartTrack);
  if (engine::Engine::Current().ActiveScene().Name() == "Menu") return;
  if (courses.empty()) return;
  courses[0].track = LevelStartTrack();
}

void SpeedControl::Start() {
  for (track::Cart* c : engine::FindObjectsOfType<track::Cart>())
    if (!c->isAI) {
      cart = c;
      break;
    }
}

void SpeedControl::Update() {
  if (!cart) {
    int no = GameData::GetCurrentTrainNo();
    if (no >= 0 && no < static_cast<int>(carts.size())) cart = carts[no];
    return;
  }
  // While the tutorial holds the controls, a moved throttle waits; it is applied on the first
  // frame after the controls come back.
  GameManager* gm = GameManager::instance.Get();
  if (!gm || gm->offControl) return;
  for (Course& course : courses) {
    if (!course.speedSlider) continue;
    float v = course.speedSlider->Value();
    if (v == course.lastSliderValue) continue;
    Apply(course, v);
    return;
  }
}

void SpeedControl::Apply(Course& course, float v) {
  if (v < course.lastSliderValue && engine::Prefs::GetString("Sound") != "Off" && stopat1Template) {
    if (engine::Object* sound = engine::Instantiate(stopat1Template.Get())) engine::Destroy(sound, 2);
  }
  for (auto& s : allSoundBase)
    if (s) s->CallByName("ChangeOfVolue");

  float s = WheelSpeed(v, course.speedSlider->MaxValue());
  for (auto& anim : allWheelAnim) {
    if (!anim) continue;
    anim->speed = s;
    anim->SetFloat("Speed", s);
  }

  for (Course& c : courses) {
    if (!c.speedSlider) continue;
    c.speedSlider->SetValue(1);
    c.lastSliderValue = 1;
  }
  course.speedSlider->SetValue(v);
  course.lastSliderValue = v;

  // The line as it is joined now. A loop that does not come back through the first piece is
  // cut where it closes, so a badly joined line cannot hold the frame forever.
  std::vector<track::TrackPiece*> line;
  for (track::TrackPiece* p = course.track.Get(); p; p = p->nextTrack.Get()) {
    if (std::find(line.begin(), line.end(), p) != line.end()) break;
    line.push_back(p);
  }
  if (line.empty()) return;

  if (cart) {
    cart->speedScale = LocomotivePace(GameManager::instance ? GameManager::instance->maxSliderValue : 0);
    track::TrackPiece* on = cart->CurrentTrack();
    if (std::find(line.begin(), line.end(), on) == line.end()) {
      cart->SetCurrentTrack(line.front());
      line.front()->ApplyAbsoluteStart(cart->gameObject);
      cart->SetSpeed(0);
      if (engine::Rigidbody* body = cart->Body()) body->SetVelocity({});
    }
  }

  for (track::TrackPiece* p : line) {
    p->acceleration.targetSpeed = v;
    p->brakes.targetSpeed = v;
  }
}

void SpeedControl::UpdateTrackSpeed() {
  if (courses.empty()) return;
  Course& c = courses[0];
  // A nudge too small to see: the value differs from the one last applied, so the next frame
  // applies it again, now to the line as it has just been joined.
  if (c.speedSlider) c.speedSlider->SetValue(c.speedSlider->Value() - 0.01f);
}

}  // namespace game
