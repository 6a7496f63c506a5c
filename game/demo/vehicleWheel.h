// One corner of the demo vehicle: it sits on the sphere collider of its corner and tells the
// vehicle whether that wheel touches the ground, lets the visual wheel hang down when the
// ground falls away, spins and steers the visual wheel, and draws the tyre trail (after a
// puddle) and carries the fire trail (during a speed boost).
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {
class MeshRenderer;
class Object;
struct Mesh;
}  // namespace engine

namespace game {

class vehicleController;

class vehicleWheel : public engine::Component {
  LR_COMPONENT(vehicleWheel)
 public:
  engine::Ref<vehicleController> vehicle;
  int corner = 0;  // WheelCorner
  engine::Ref<engine::Object> visualWheel;
  float wheelHangDistance = 1;
  float tireTrailWidth = 0.5f;
  float radius = 0.5f;

  bool touching = false;   // set every physics step
  float hang = 0;          // how far the visual wheel hangs below its rest place
  float spin = 0;          // degrees about the axle
  engine::Vec3 restLocalPosition;  // of the visual wheel under its parent

  // Tyre trail: a strip on the ground behind the wheel for a few seconds.
  bool trailing = false;
  float trailTime = 0;
  float trailDuration = 4;
  engine::Ref<engine::Object> trailObj;
  std::vector<engine::Vec3> trailPoints;

  // Fire trail: an effect object carried at the wheel during a boost.
  engine::Ref<engine::Object> fireTrail;

  bool IsFront() const { return corner == 1 || corner == 3; }

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void StartTyreTrail(const engine::Material& mat);
  // The pad's trail copy rides on this wheel until the boost ends.
  void AttachFireTrail(engine::Object* trailTemplate);
  void ShrinkFireTrail();
  // Passes a boost pad's call on to the vehicle.
  void HitSpeedBoost(engine::Object* fireTrailL, engine::Object* fireTrailR);

 private:
  void ProbeGround();
  void UpdateTrail();
  engine::Quat baseRotation_;
  engine::Material trailMat_;
  bool fireShrinking_ = false;
};

}  // namespace game
