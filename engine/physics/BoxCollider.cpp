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
  Vec3 h{std::fabs(size.Get().x * scale.x) * 0.5f, std::fabs(size.Get().y * scale.y) * 0.5f,
         std::fabs(size.Get().z * scale.z) * 0.5f};
  h = {std::max(h.x, kMinHalfExtent), std::max(h.y, kMinHalfExtent), std::max(h.z, kMinHalfExtent)};
  auto* box = new btBoxShape(bt::ToBt(h));
  // Bullet's default margin (4 cm) would round off small boxes; keep it below the smallest side
  // (the box keeps its outer size when the margin changes).
  box->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
  return box;
}

Collider::ShapeKey BoxCollider::Key() const {
  ShapeKey k;
  k.values[0] = center.Get().x;
  k.values[1] = center.Get().y;
  k.values[2] = center.Get().z;
  k.values[3] = size.Get().x;
  k.values[4] = size.Get().y;
  k.values[5] = size.Get().z;
  return k;
}

}  // namespace engine
