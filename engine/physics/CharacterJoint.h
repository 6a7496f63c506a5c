// A ball joint for limbs and swinging parts: twist about the joint's x axis between two
// limits, swing about y and z within +- limits, no linear motion. A spring above zero pulls the
// joint back towards its start pose about those axes with the given damping.
#pragma once
#include "engine/physics/Joint.h"

namespace engine {

struct JointSpring {
  float spring = 0;  // N m per radian
  float damper = 0;
};

class CharacterJoint : public Joint {
  LR_COMPONENT(CharacterJoint)
 public:
  float lowTwistLimit = -20;  // degrees
  float highTwistLimit = 70;
  float swing1Limit = 40;  // about y, +- degrees (at most 89)
  float swing2Limit = 40;  // about z, +- degrees
  JointSpring twistLimitSpring;
  JointSpring swingLimitSpring;
  // How much a joint that hits a limit bounces back (0..1), for all three limits.
  float limitBounciness = 0;
  // Kept for scene data that sets them: Bullet's solver has no equivalent switch for either.
  bool enablePreprocessing = true;
  bool enableProjection = false;

 protected:
  void Configure(btGeneric6DofSpring2Constraint& c) const override;
};

}  // namespace engine
