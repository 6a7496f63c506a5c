// A collider made from a triangle mesh (the same Mesh the renderer draws). Static and kinematic
// bodies use the triangles as they are; a moving dynamic body, which Bullet cannot give a
// concave mesh, uses the mesh's convex hull instead (as does `convex`). Edit the mesh and bump
// its `version` to have the collider rebuilt at the next physics step. A mesh trigger only
// notices what touches its triangles, not what sits wholly inside it: use boxes for volumes.
#pragma once
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshCollider : public Collider {
  LR_COMPONENT(MeshCollider)
 public:
  std::shared_ptr<Mesh> sharedMesh;
  bool convex = false;

 protected:
  btCollisionShape* CreateShape(Vec3 scale, bool dynamicBody) const override;
  ShapeKey Key() const override;
  bool DependsOnBodyKind() const override { return !convex; }
  bool LookedAtEveryStep() const override { return true; }
};

}  // namespace engine
