// The demo's four-wheeled vehicle. At creation it turns a plain model (a body and four wheel
// objects) into a physical vehicle: one rigid body on sphere wheels, a sprung suspension body
// that carries the visual body's lean, and a wheels object the visual wheels ride on. Driving is
// arcade: forces for drive, sideways grip and downforce, a direct rotation for turning, and a
// centre-of-mass trick that rolls the car back onto its wheels after a tumble.
#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "game/demo/DemoCommon.h"

namespace engine {
class BoxCollider;
class CharacterJoint;
class MeshRenderer;
class Object;
class Rigidbody;
class SphereCollider;
}  // namespace engine

namespace game {

class vehicleWheel;

// Corners in the order the colliders are built.
enum class WheelCorner { LeftBack = 0, LeftFront = 1, RightBack = 2, RightFront = 3 };

class vehicleController : public engine::Component {
  LR_COMPONENT(vehicleController)
 public:
  float horsepower = 220;
  float steering = 70;
  float tireGrip = 100;
  float wheelHangDistance = 1;
  bool wheelTiltWithBody = true;
  engine::Vec3 suspensionLengths{0.4f, 0, 0.4f};
  float suspensionTension = 15;
  float tireTrailWidth = 0.5f;
  bool autoCorrectRot = true;
  bool headlightsOn = true;

  engine::Ref<engine::Object> vehicleBody;
  engine::Ref<engine::Object> wheelLeftFront;
  engine::Ref<engine::Object> wheelRightFront;
  engine::Ref<engine::Object> wheelLeftBack;
  engine::Ref<engine::Object> wheelRightBack;
  PhysicsMat tirePhysicsMat{0.8f, 0.0f};
  PhysicsMat bodyPhysicsMat{0.2f, 0.1f};
  engine::Ref<engine::MeshRenderer> brakelights;
  engine::Ref<engine::MeshRenderer> headlights;
  engine::Ref<engine::MeshRenderer> indicatorLEFT;
  engine::Ref<engine::MeshRenderer> indicatorRIGHT;
  engine::Material brakelightsOnMat, brakelightsOffMat;
  engine::Material headlightsOnMat, headlightsOffMat;
  engine::Material indicatorOnMat, indicatorOffMat;

  // Built at creation.
  engine::Ref<engine::Object> physicsObj;
  engine::Ref<engine::Object> wheelsObj;
  engine::Ref<engine::Object> suspensionObj;
  engine::Ref<engine::Rigidbody> rbody;
  engine::Ref<engine::Rigidbody> suspensionBody;
  engine::Ref<engine::CharacterJoint> suspensionJoint;
  engine::Ref<engine::BoxCollider> colSuspension;
  engine::Ref<engine::BoxCollider> colBody;
  std::array<engine::Ref<vehicleWheel>, 4> wheels;  // by WheelCorner
  engine::Ref<engine::Object> turnLF, turnRF;
  engine::Vec3 defaultCenterOfMass;

  // Running state, read by the camera, the wheels and the tests.
  float steerInput = 0;
  float throttleInput = 0;
  float forwardSpeed = 0;
  float sidewaysSpeed = 0;
  int wheelsDown = 0, frontWheelsDown = 0, backWheelsDown = 0;
  float airTime = 0;       // seconds with no wheel down
  float unstableTime = 0;  // seconds with fewer than four wheels down
  bool roofDown = false;
  bool righting = false;   // the centre of mass is pulled low
  bool indicatorLeftOn = false, indicatorRightOn = false;
  float blinkTime = 0;
  bool brakeLightsLit = false;
  bool boosting = false;
  float boostLife = 0;
  float boostStrength = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // A speed-boost pad was driven over: full strength for half a second, then fading.
  void hitSpeedBoost(engine::Object* fireTrailL, engine::Object* fireTrailR);

  vehicleWheel* Wheel(WheelCorner c) const;
  engine::Vec3 Velocity() const;

  // Diameter of a wheel from its mesh bounds: the common extent when two of the three agree
  // (a disc seen side on), else the largest.
  static float WheelDiameter(engine::Vec3 boundsSize);
  // Whether the throttle pushes this step: forward needs a front wheel down, reverse a back
  // wheel, and just after take-off either still works.
  static bool CanDrive(float throttle, int frontDown, int backDown, float airTime);

 private:
  void Build();
  void UpdateLights();
  void SetLight(engine::MeshRenderer* r, const engine::Material& m);
  void EndBoost();
};

}  // namespace game
