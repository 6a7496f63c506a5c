/*
 * Locks all six axes at zero, by Bullet's equal-limits convention, which holds the pose the joint
 * was built in.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/physics/BulletConvert.h"

namespace engine {

void FixedJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
  c.setLinearLowerLimit(btVector3(0, 0, 0));
  c.setLinearUpperLimit(btVector3(0, 0, 0));
  c.setAngularLowerLimit(btVector3(0, 0, 0));
  c.setAngularUpperLimit(btVector3(0, 0, 0));
}

}  // namespace engine
