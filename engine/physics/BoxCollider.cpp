#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletConvert.h"

namespace engine {

namespace {
// Bullet rejects zero-size boxes; a millimetre is thinner than anything the game places.
constexpr float kMinHalfExtent = 0.0005f;
}  // namespace

btCollisionShape* BoxCollider::CreateShape(Vec3 scale, bool) const {
  Vec3 h{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
         std::fabs(size.z * scale.z) * 0.5f};
  h = {std::max(h.x, kMinHalfExtent), std::max(h.y, kMinHalfExtent), std::max(h.z, kMinHalfExtent)};
  auto* box = new btBoxShape(bt::ToBt(h));
  // Bullet's default margin (4 cm) would round off small boxes; keep it below the smallest side
  // (the box keeps its outer size when the margin changes).
  box->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
  return box;
}

Collider::ShapeKey BoxCollider::Key() const {
  ShapeKey k;
  k.values[0] = center.x;
  k.values[1] = center.y;
  k.values[2] = center.z;
  k.values[3] = size.x;
  k.values[4] = size.y;
  k.values[5] = size.z;
  return k;
}

}  // namespace engine
