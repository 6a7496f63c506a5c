// The base of every collider. A collider belongs to the nearest enabled Rigidbody on its object
// or above it; without one it is static and follows its transform if the object is moved.
// Trigger colliders report overlaps (enter / stay every physics step / exit) and never push.
// The physics world owns every Bullet object; a collider only carries its settings and the
// world's bookkeeping.
#pragma once
#include <cstring>

#include "engine/core/Component.h"
#include "engine/core/Tracked.h"
#include "engine/physics/physics_types.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

namespace detail {
// Counts writes that changed any collider's settings (trigger flag, surface, shape fields).
inline uint64_t gColliderSettingsWrites = 0;
}  // namespace detail

// Collider settings notice their writes: the physics world looks at every collider's settings
// again only on the step after one of them changed, so a line of hundreds of static colliders
// costs nothing per step while nobody edits them.
template <typename T>
using ColliderSetting = Tracked<T, &detail::gColliderSettingsWrites>;

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  Collider() { mirrorsTransform_ = true; }
  ColliderSetting<bool> isTrigger = false;
  ColliderSetting<float> friction = 0.6f;    // Bullet combines the two sides by product
  ColliderSetting<float> bounciness = 0.0f;  // restitution, 0..1

  // The body this collider moves with, or null for a static collider.
  Rigidbody* AttachedRigidbody() const;
  // World-space box around the collider as physics sees it.
  engine::Bounds Bounds() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Shape parameters in a form the world compares between steps; a change rebuilds the shape.
  struct ShapeKey {
    float values[6] = {0, 0, 0, 0, 0, 0};
    const void* data = nullptr;
    uint64_t version = 0;
    bool operator==(const ShapeKey& o) const {
      return std::memcmp(values, o.values, sizeof values) == 0 && data == o.data &&
             version == o.version;
    }
  };

 protected:
  // A new Bullet shape for the given object scale (the world owns and deletes it); null when the
  // collider has nothing to collide with (an empty mesh).
  virtual btCollisionShape* CreateShape(Vec3 scale, bool dynamicBody) const = 0;
  virtual ShapeKey Key() const = 0;
  // Offset of the shape in the object's local space (before scale).
  virtual Vec3 LocalCenter() const { return {}; }
  // True when the shape differs between dynamic and other bodies.
  virtual bool DependsOnBodyKind() const { return false; }
  // True when the shape can change without a setting being written (a mesh edited in place and
  // its version bumped): such colliders are looked at on every step.
  virtual bool LookedAtEveryStep() const { return false; }

 private:
  friend class PhysicsWorld;
  struct Binding {
    PhysicsWorld* world = nullptr;
    btCollisionShape* shape = nullptr;
    btCollisionObject* object = nullptr;  // own Bullet object when static or a trigger
    Rigidbody* attached = nullptr;
    int childIndex = -1;  // in the attached body's compound
    int listIndex = -1;   // in the world's collider list
    bool registered = false;
    bool inCompound = false;
    bool placed = false;
    bool builtTrigger = false;
    bool builtDynamic = false;
    bool moving = false;  // trigger object riding on a body
    bool riderListed = false;  // in the world's list of trigger objects riding on bodies
    ShapeKey key;
    Vec3 scale;
    Vec3 lastPosition;
    Quat lastRotation;
    uint64_t stamp = 0;  // the object's transform stamp when last placed
    uint64_t placedStamp = 0;  // the stamp when its shape and attachment were last checked
    uint64_t seenStamp = 0, seenPass = 0;  // the stamp seen by the last structure check
    // The scale epoch when a collider inside a compound was last found unchanged (PlaceCollider).
    uint64_t scaleSeen = 0;
    // What Bullet's object was last given, so an unchanged collider is not written (or even
    // touched, which for thousands of scattered static objects was most of a step).
    float friction = -1, bounciness = -1;
  };
  detail::Unshared<Binding> binding_;
};

}  // namespace engine
