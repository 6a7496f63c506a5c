/*
 * Builds a collision shape from a mesh: a convex hull for convex or dynamic use, otherwise a
 * triangle shape that owns its data. Scale is baked into the vertices, and Key() tells the world
 * when to rebuild.
 */
#include "engine/physics/MeshCollider.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"

namespace engine {

namespace {
// Bullet's triangle shape only points at its triangles; this one owns them.
class OwnedTriangleMeshShape : public btBvhTriangleMeshShape {
 public:
  // Bases are initialised before members, so mesh.get() is read before the move empties it.
  explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> mesh)
      : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

 private:
  std::unique_ptr<btTriangleMesh> mesh_;
};
}  // namespace

btCollisionShape* MeshCollider::CreateShape(Vec3 scale, bool dynamicBody) const {
  if (!sharedMesh || sharedMesh->TriangleCount() == 0) return nullptr;
  const Mesh& m = *sharedMesh;
  if (m.Released()) {
    // Its arrays went to the renderer; an empty hull would be a shape with no points.
    Log("PHYSICS: [" + m.name + "] mesh collider's mesh was let go after drawing; no shape");
    return nullptr;
  }
  if (convex || dynamicBody) {
    auto* hull = new btConvexHullShape();
    // Passing false puts off the bounds update, which recalcLocalAabb() does once below.
    for (const Vec3& p : m.positions) hull->addPoint(bt::ToBt(p * scale), false);
    hull->optimizeConvexHull();
    hull->recalcLocalAabb();
    return hull;
  }
  auto tris = std::make_unique<btTriangleMesh>(true, false);
  size_t n = m.positions.size();
  int added = 0;
  // Leftover indices are dropped: 7 indices give two triangles.
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    // An index past the vertices would read out of bounds, so its triangle is skipped.
    if (a >= n || b >= n || c >= n) continue;
    tris->addTriangle(bt::ToBt(m.positions[a] * scale), bt::ToBt(m.positions[b] * scale),
                      bt::ToBt(m.positions[c] * scale), false);
    ++added;
  }
  if (added == 0) {
    Log("PHYSICS: [" + m.name + "] mesh collider has no valid triangles");
    return nullptr;
  }
  return new OwnedTriangleMeshShape(std::move(tris));
}

Collider::ShapeKey MeshCollider::Key() const {
  ShapeKey k;
  k.data = sharedMesh.get();
  k.version = sharedMesh ? sharedMesh->version : 0;
  // Writes to this plain bool are not counted as setting changes, so the key has to carry it.
  k.values[0] = convex ? 1.0f : 0.0f;
  return k;
}

}  // namespace engine
