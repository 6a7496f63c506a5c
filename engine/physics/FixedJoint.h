// A joint that welds two bodies (or a body and the world) together in their current pose.
#pragma once
#include "engine/physics/Joint.h"

namespace engine {

class FixedJoint : public Joint {
  LR_COMPONENT(FixedJoint)

 protected:
  void Configure(btGeneric6DofSpring2Constraint& c) const override;
};

}  // namespace engine
