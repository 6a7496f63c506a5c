/*
 * Sets up a Bullet six-degree-of-freedom constraint as a limb joint: locks translation, limits
 * twist and both swings, then adds optional springs.
 */
#include "engine/physics/CharacterJoint.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletConvert.h"

namespace engine {

namespace {
void SetSpring(btGeneric6DofSpring2Constraint& c, int axis, const JointSpring& s) {
  // Zero stiffness leaves the axis without a spring, and its damper unused.
  if (s.spring <= 0) return;
  c.enableSpring(axis, true);
  c.setStiffness(axis, s.spring);
  c.setDamping(axis, std::max(0.0f, s.damper));
  c.setEquilibriumPoint(axis, 0);
}
}  // namespace

void CharacterJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
  c.setLinearLowerLimit(btVector3(0, 0, 0));
  c.setLinearUpperLimit(btVector3(0, 0, 0));
  // Bullet frees an axis whose lower limit exceeds its upper, so swapped twist limits are sorted:
  // 70 and -20 still give -20..70.
  float lo = std::min(lowTwistLimit, highTwistLimit) * kDeg2Rad;
  float hi = std::max(lowTwistLimit, highTwistLimit) * kDeg2Rad;
  float s1 = std::min(std::fabs(swing1Limit), 89.0f) * kDeg2Rad;
  float s2 = std::fabs(swing2Limit) * kDeg2Rad;
  c.setLimit(3, lo, hi);
  c.setLimit(4, -s1, s1);
  c.setLimit(5, -s2, s2);
  float bounce = std::clamp(limitBounciness, 0.0f, 1.0f);
  for (int axis = 3; axis < 6; ++axis) c.setBounce(axis, bounce);
  SetSpring(c, 3, twistLimitSpring);
  SetSpring(c, 4, swingLimitSpring);
  SetSpring(c, 5, swingLimitSpring);
}

}  // namespace engine
