// Game-facing physics queries and settings on the current engine's physics world. Without a
// world installed they do nothing and report no hits.
#pragma once
#include <limits>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider;

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest collider along the ray within maxDistance. `direction` need not be unit length.
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                      RaycastHit* hit = nullptr, uint32_t layerMask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::Collide);
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                            float maxDistance = kInfinity,
                                            uint32_t layerMask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::Collide);

  // Contacts and trigger reports between the two colliders stop (or resume). Kept until either
  // collider is destroyed. Two bodies stop pushing each other once every collider pair between
  // them is ignored.
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider* a, const Collider* b);

  static void SetDefaultContactOffset(float metres);
  static float DefaultContactOffset();
  static Vec3 Gravity();
  static void SetGravity(Vec3 g);
};

}  // namespace engine
