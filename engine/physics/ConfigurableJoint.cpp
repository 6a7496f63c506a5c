/*
 * Turns each axis's motion mode into a Bullet limit pair, axes 0-2 linear in metres and 3-5
 * angular in radians.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <algorithm>

#include "engine/physics/BulletConvert.h"

namespace engine {

namespace {
// Bullet's convention: lower == upper locks an axis, lower > upper frees it.
void SetAxis(btGeneric6DofSpring2Constraint& c, int axis, JointMotion m, float lo, float hi) {
  switch (m) {
    case JointMotion::Locked: c.setLimit(axis, 0, 0); break;
    case JointMotion::Free: c.setLimit(axis, 1, -1); break;
    // Sorted because a reversed pair would free the axis: 30 and -10 become -10..30. Equal limits,
    // such as a linearLimit of 0, lock it.
    case JointMotion::Limited: c.setLimit(axis, std::min(lo, hi), std::max(lo, hi)); break;
  }
}
}  // namespace

void ConfigurableJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
  // The sign is dropped, so -2 allows the same 2 metres either way.
  float l = std::fabs(linearLimit);
  SetAxis(c, 0, xMotion, -l, l);
  SetAxis(c, 1, yMotion, -l, l);
  SetAxis(c, 2, zMotion, -l, l);
  float y = std::min(std::fabs(angularYLimit), 89.0f) * kDeg2Rad;
  float z = std::fabs(angularZLimit) * kDeg2Rad;
  SetAxis(c, 3, angularXMotion, lowAngularXLimit * kDeg2Rad, highAngularXLimit * kDeg2Rad);
  SetAxis(c, 4, angularYMotion, -y, y);
  SetAxis(c, 5, angularZMotion, -z, z);
}

}  // namespace engine
