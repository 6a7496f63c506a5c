// A joint whose six motions (three along and three about the joint axes) are each locked,
// limited or free. Linear limits are a distance either side of the start pose in metres,
// angular limits are degrees (the y limit stays within +-89 degrees, as Bullet needs).
#pragma once
#include "engine/physics/Joint.h"

namespace engine {

enum class JointMotion { Locked, Limited, Free };

class ConfigurableJoint : public Joint {
  LR_COMPONENT(ConfigurableJoint)
 public:
  JointMotion xMotion = JointMotion::Free;
  JointMotion yMotion = JointMotion::Free;
  JointMotion zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free;
  JointMotion angularYMotion = JointMotion::Free;
  JointMotion angularZMotion = JointMotion::Free;
  float linearLimit = 0;  // metres, for Limited linear motions
  float lowAngularXLimit = 0, highAngularXLimit = 0;
  float angularYLimit = 0;  // +- degrees
  float angularZLimit = 0;  // +- degrees

 protected:
  void Configure(btGeneric6DofSpring2Constraint& c) const override;
};

}  // namespace engine
