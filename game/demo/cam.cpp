/*
 * Moves the camera towards a point set relative to the car and turns it to look at another. Update
 * handles zoom and field of view each frame, while the movement runs in either Update or
 * FixedUpdate, chosen by followSpeed, never in both. Zoom changes only the base view, and the
 * speed effect is added afresh on top, so it does not build up.
 */
#include "game/demo/cam.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/demo/vehicleController.h"

using namespace engine;

namespace game {

namespace {
Vec3 Along(const Object* car, Vec3 offset, bool carAxes) {
  if (!carAxes) return car->Position() + offset;
  return car->Position() + car->Right() * offset.x + car->Up() * offset.y + car->Forward() * offset.z;
}
}  // namespace

void cam::Start() {
  // The demo asks the platform for 60 frames per second; the desktop loop already runs at the
  // display's rate, so there is nothing to set here beyond the base view.
  if (auto* c = GetComponent<Camera>()) baseFieldOfView = c->fieldOfView;
}

Vec3 cam::Goal() const {
  return carObj ? Along(carObj.Get(), followPosition, useCarRotation) : gameObject->Position();
}

Vec3 cam::LookPoint() const {
  return carObj ? Along(carObj.Get(), lookAtOffset, useCarRotation) : gameObject->Position();
}

float cam::FieldOfViewFor(float base, float forwardSpeed) const {
  return std::min(kMaxFov, base + forwardSpeed * FieldOfViewEffect);
}

void cam::Update() {
  if (Input::TouchCount() == 2) {
    float d = Distance(Vec3{Input::GetTouch(0).position.x, Input::GetTouch(0).position.y, 0},
                       Vec3{Input::GetTouch(1).position.x, Input::GetTouch(1).position.y, 0});
    // A negative distance means no pinch was under way, so the first frame only records. Closing
    // from 200 to 180 at pinch speed 0.5 widens the view by 10 degrees.
    if (previousFingerDistance_ >= 0)
      baseFieldOfView = std::clamp(baseFieldOfView + (previousFingerDistance_ - d) * fingerPinchSpeed,
                                   kMinFov, kMaxFov);
    previousFingerDistance_ = d;
  } else {
    previousFingerDistance_ = -1;
  }
  if (float wheel = Input::MouseScrollDelta(); wheel != 0)
    baseFieldOfView = std::clamp(baseFieldOfView - wheel * wheelZoomSpeed, kMinFov, kMaxFov);
  float speed = 0;
  if (carObj)
    if (auto* v = carObj->GetComponent<vehicleController>()) speed = v->forwardSpeed;
  if (auto* c = GetComponent<Camera>()) c->fieldOfView = FieldOfViewFor(baseFieldOfView, speed);
  // From 100 up, a 60 Hz frame gives a factor above 1, clamped to 1, so the camera sits exactly on
  // its goal.
  if (followSpeed >= 100) Follow(static_cast<float>(Time::Delta()));
}

void cam::FixedUpdate() {
  if (followSpeed < 100) Follow(static_cast<float>(Time::Delta()));
}

void cam::Follow(float dt) {
  if (!carObj) return;
  Vec3 goal = Goal();
  Vec3 look = LookPoint();
  // At followSpeed 5 and a step of 0.02 the camera closes a tenth of the remaining gap.
  gameObject->SetPosition(Lerp(gameObject->Position(), goal, Clamp01(followSpeed * dt)));
  // Measured after the move, so the camera aims from where it now stands.
  Vec3 dir = look - gameObject->Position();
  if (dir.SqrLength() < 1e-8f) return;
  if (tiltWithSlopes) {
    Quat want = Quat::LookRotation(dir, carObj->Up());
    // This share is per call and ignores dt: followSpeed 5 turns a quarter of the way, and 20 or
    // more turns fully.
    gameObject->SetRotation(Quat::Slerp(gameObject->Rotation(), want, Clamp01(followSpeed * 0.05f)));
  } else {
    gameObject->SetRotation(Quat::LookRotation(dir, Vec3::Up()));
  }
}

}  // namespace game
