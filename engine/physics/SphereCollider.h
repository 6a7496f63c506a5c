// A sphere collider around `center` (object local space). The radius scales with the largest
// axis of the object's scale, so a squashed object still gets a round sphere.
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  LR_COMPONENT(SphereCollider)
 public:
  ColliderSetting<Vec3> center;
  ColliderSetting<float> radius = 0.5f;

 protected:
  btCollisionShape* CreateShape(Vec3 scale, bool dynamicBody) const override;
  ShapeKey Key() const override;
  Vec3 LocalCenter() const override { return center; }
};

}  // namespace engine
