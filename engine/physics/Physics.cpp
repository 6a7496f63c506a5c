/*
 * Forwards each call to the current engine's PhysicsWorld, looked up afresh every time, so nothing
 * here holds state. Find() returns null when no engine is current or no world is installed;
 * queries then come back empty, setters are dropped and getters give fixed defaults.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                      uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Find();
  // Without a world the result is false and `hit` is left unwritten.
  return w && w->Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Find();
  if (!w) return {};
  return w->RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w && w->IsIgnoring(a, b);
}

void Physics::SetDefaultContactOffset(float metres) {
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->SetContactOffset(metres);
}

float Physics::DefaultContactOffset() {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? w->ContactOffset() : 0.01f;
}

Vec3 Physics::Gravity() {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? w->Gravity() : Vec3{0, -9.81f, 0};
}

void Physics::SetGravity(Vec3 g) {
  // With no world the value is lost: Gravity() keeps answering -9.81 on y.
  if (PhysicsWorld* w = PhysicsWorld::Find()) w->SetGravity(g);
}

}  // namespace engine
