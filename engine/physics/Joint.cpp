/*
 * Keeps a joint registered with the physics world while enabled; the world builds the constraint
 * when it next syncs its structure.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Joint::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Find(false)) w->Register(this);
}

void Joint::OnDisable() {
  if (binding_->registered) binding_->world->Unregister(this);
}

}  // namespace engine
