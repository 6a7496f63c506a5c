// What physics callbacks and queries hand to game code: a contact (Collision, for
// OnCollisionEnter) and a ray hit (RaycastHit). Pointers are valid for the call that receives
// them; keep a Ref<> to hold on to anything longer.
#pragma once
#include "engine/math/Math.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

// Seen from the receiving side: `collider` is the other collider.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if it has one
  Object* gameObject = nullptr;    // the object carrying the other collider
  Vec3 point;                      // world contact point (the deepest one)
  Vec3 normal;                     // points from the other collider towards the receiver
  Vec3 relativeVelocity;           // other's velocity minus the receiver's, before the contact
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Object* object = nullptr;  // the object carrying the collider that was hit
};

}  // namespace engine
