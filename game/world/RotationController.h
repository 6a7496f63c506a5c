// Turns an object about its vertical axis and tilts it about its horizontal axis from an aim
// input (a finger's drag), with smoothing, two stages of angle limits and an optional idle sway.
// The menu's display locomotives turn with it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace game {

class RotationController : public engine::Component {
  LR_COMPONENT(RotationController)
 public:
  engine::Vec2 mouseDirection{0, 0};
  engine::Ref<engine::Object> ObjectToRotate;  // none: this object
  float sensitivityXMult = 1, sensitivityYMult = 1;
  float sensitivityX = 15, sensitivityY = 15;
  float minimumX = -360, maximumX = 360;
  float minimumY = -60, maximumY = 60;
  float delayMouse = 3;
  float noiseX = 0.1f, noiseY = 0.1f;
  bool Noise = false;
  float rotationX = 0, rotationY = 0;
  float rotationXtemp = 0, rotationYtemp = 0;
  engine::Quat originalRotation;
  float noisedeltaX = 0, noisedeltaY = 0;
  float stunY = 0;
  float breathHolderValtarget = 1, breathHolderVal = 1;
  float clamXMin = 0, clamXMax = 0;
  float clamYMin = 0, clamYMax = 0;

  void Aim(engine::Vec2 direction) { mouseDirection = direction; }
  void Holdbreath(float val) { breathHolderValtarget = val; }
  void Stun(float val) { stunY = val; }

  // The two limit rules: the turn is held at its first-stage bounds, the tilt jumps to the far
  // end of the final range when it leaves the first-stage range.
  float TurnLimit(float a) const;
  float TiltLimit(float a) const;

  void Awake() override;
  void Update() override;
};

}  // namespace game
