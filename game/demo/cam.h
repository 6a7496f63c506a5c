// The demo's chase camera: it follows the car from behind and above, along the car's own axes,
// leans with the slopes if asked, widens its view with speed, and zooms with a two-finger pinch
// or the mouse wheel.
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class Object;
}  // namespace engine

namespace game {

class vehicleController;

class cam : public engine::Component {
  LR_COMPONENT(cam)
 public:
  engine::Vec3 lookAtOffset{0, 0, 0};
  engine::Vec3 followPosition{0, 2, -5};
  float followSpeed = 5;
  bool useCarRotation = true;
  float fingerPinchSpeed = 0.5f;
  // On the desktop the mouse wheel zooms too: degrees of field of view per wheel click.
  float wheelZoomSpeed = 4;
  engine::Ref<engine::Object> carObj;
  bool tiltWithSlopes = false;
  float FieldOfViewEffect = 0;

  float baseFieldOfView = 60;  // what the pinch changes; speed adds on top
  static constexpr float kMinFov = 0.1f;
  static constexpr float kMaxFov = 169.9f;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // Where the camera wants to be and what it looks at, from the car's pose now.
  engine::Vec3 Goal() const;
  engine::Vec3 LookPoint() const;
  // The field of view for a base and a forward speed, capped.
  float FieldOfViewFor(float base, float forwardSpeed) const;

 private:
  void Follow(float dt);
  float previousFingerDistance_ = -1;
};

}  // namespace game
