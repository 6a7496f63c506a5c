// The base of the joints. A joint sits on an object with a Rigidbody and ties it to
// `connectedBody` (or to the world when that is empty). The joint frame is `anchor` in the
// object's local space with `axis` as its x axis and `secondaryAxis` as its y axis. Every joint
// is a Bullet six-degree-of-freedom spring constraint configured by the subclass. Changing
// `connectedBody` rebuilds the joint at the next physics step; call Rebuild() after changing
// other settings of a live joint.
#pragma once
#include "engine/core/Component.h"
#include "engine/physics/physics_types.h"

class btGeneric6DofSpring2Constraint;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor;
  Vec3 axis{1, 0, 0};
  Vec3 secondaryAxis{0, 1, 0};
  bool enableCollision = false;  // between the two bodies

  void Rebuild() { binding_->stale = true; }
  bool IsBuilt() const { return binding_->constraint != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual void Configure(btGeneric6DofSpring2Constraint& c) const = 0;

 private:
  friend class PhysicsWorld;
  struct Binding {
    PhysicsWorld* world = nullptr;
    btGeneric6DofSpring2Constraint* constraint = nullptr;
    Rigidbody* builtA = nullptr;
    Rigidbody* builtB = nullptr;
    bool connectedToWorld = false;
    bool registered = false;
    bool stale = true;
    int listIndex = -1;
  };
  detail::Unshared<Binding> binding_;
};

}  // namespace engine
