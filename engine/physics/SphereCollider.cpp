/*
 * Builds a Bullet sphere for the collider and a key of its settings.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletConvert.h"

namespace engine {

btCollisionShape* SphereCollider::CreateShape(Vec3 scale, bool) const {
  float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  // Radius -0.5 at scale (1, -3, 2) gives 1.5; the lower bound keeps a zero size from
  // degenerating.
  return new btSphereShape(std::max(0.0005f, std::fabs(radius) * s));
}

Collider::ShapeKey SphereCollider::Key() const {
  ShapeKey k;
  k.values[0] = center.Get().x;
  k.values[1] = center.Get().y;
  k.values[2] = center.Get().z;
  k.values[3] = radius;
  return k;
}

}  // namespace engine
