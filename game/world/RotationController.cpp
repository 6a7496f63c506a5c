/*
 * Turns an aim direction into a smoothed, limited rotation of an object. Each Update adds input to
 * target angles, moves the shown angles part of the way towards them, limits them and rebuilds the
 * rotation from the one saved in Awake, so rounding errors do not build up in the object.
 */
#include "game/world/RotationController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace game {

float RotationController::TurnLimit(float a) const {
  if (a < clamXMin) a = clamXMin;
  if (a > clamXMax) a = clamXMax;
  return std::clamp(a, minimumX, maximumX);
}

float RotationController::TiltLimit(float a) const {
  // With both first-stage bounds at 0 and a final range of -60 to 60, a tilt of 5 becomes 360 and
  // then 60, and -5 ends at -60.
  if (a < clamYMin) a = -360;
  if (a > clamYMax) a = 360;
  return std::clamp(a, minimumY, maximumY);
}

void RotationController::Awake() {
  // Physics must not turn what the finger turns.
  if (auto* body = GetComponent<Rigidbody>()) body->freezeRotation = true;
  originalRotation = gameObject->LocalRotation();
}

void RotationController::Update() {
  float scale = static_cast<float>(Time::Scale());
  // The stun kick fades by a twentieth each frame, so 20 becomes 19, whatever the time scale.
  stunY += (0 - stunY) / 20;
  if (Noise) {
    float t = static_cast<float>(Time::Now());
    Random& rng = Engine::Current().Rng();
    int k1 = rng.Range(-10, 10), k2 = rng.Range(-10, 10);
    noisedeltaX += scale * ((noiseX * std::cos(t) * k1 / 5 - noisedeltaX) / 100);
    noisedeltaY += scale * ((noiseY * std::sin(t) * k2 / 5 - noisedeltaY) / 100);
  } else {
    noisedeltaX = noisedeltaY = 0;
  }
  rotationXtemp += mouseDirection.x * sensitivityX * sensitivityXMult + noisedeltaX * breathHolderVal;
  rotationYtemp += mouseDirection.y * sensitivityY * sensitivityYMult + noisedeltaY * breathHolderVal;
  // With delayMouse at 3 and scale at 1, a third of the gap closes each frame. delayMouse must not
  // be zero, and at scale 0 the smoothing stands still.
  rotationX += (rotationXtemp - rotationX) / delayMouse * scale;
  rotationY += (rotationYtemp - rotationY) / delayMouse * scale;
  if (rotationX >= 360 || rotationX <= -360) rotationX = rotationXtemp = 0;
  rotationX = TurnLimit(rotationX);
  rotationY = TiltLimit(rotationY);
  rotationYtemp = TiltLimit(rotationYtemp);
  Object* target = ObjectToRotate ? ObjectToRotate.Get() : gameObject;
  target->SetLocalRotation(originalRotation * Quat::AngleAxis(rotationX, Vec3::Up()) *
                          Quat::AngleAxis(rotationY + stunY, Vec3::Right() * -1.0f));
  breathHolderVal += (breathHolderValtarget - breathHolderVal) / 10;
}

}  // namespace game
