// A box collider: `size` metres along the object's axes around `center` (both in the object's
// local space, scaled with the object).
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  LR_COMPONENT(BoxCollider)
 public:
  ColliderSetting<Vec3> center;
  ColliderSetting<Vec3> size = Vec3{1, 1, 1};

 protected:
  btCollisionShape* CreateShape(Vec3 scale, bool dynamicBody) const override;
  ShapeKey Key() const override;
  Vec3 LocalCenter() const override { return center; }
};

}  // namespace engine
