/*
 * Ties a collider to the physics world: enabling registers it, disabling takes it out, and queries
 * answer from the world's bookkeeping while it is registered.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Find(false)) w->Register(this);
}

void Collider::OnDisable() {
  if (binding_->registered) binding_->world->Unregister(this);
}

void Collider::OnDestroy() {
  // Ignored pairs outlast disabling, so destruction has to clear them.
  if (PhysicsWorld* w = PhysicsWorld::Find(false)) w->ForgetIgnores(this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  if (binding_->registered) {
    // A collider enabled since the last step has no body assigned until this sync.
    binding_->world->SyncStructure();
    return binding_->attached;
  }
  return gameObject ? gameObject->GetComponentInParent<Rigidbody>() : nullptr;
}

engine::Bounds Collider::Bounds() const {
  if (binding_->registered) return binding_->world->BoundsOf(this);
  engine::Bounds out;
  out.center = gameObject ? gameObject->Position() : Vec3{};
  return out;
}

}  // namespace engine
