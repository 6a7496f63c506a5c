/*
 * Carries reads and writes of a body's motion between game code and its Bullet body. Writers first
 * wake the body from rest with Stir, then get the Bullet body from Built, which has the world
 * create it on demand; MovePosition and MoveRotation only leave a target in the binding. While the
 * component is unregistered there is no Bullet body: reads fall back to the object's transform or
 * to zero, and velocity and force writes are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using bt::FromBt;
using bt::ToBt;

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Find(false)) w->Register(this);
}

void Rigidbody::OnDisable() {
  // A body enabled without a world was never registered, so its world pointer must not be
  // followed.
  if (binding_->registered) binding_->world->Unregister(this);
}

// Anything written to the body from here wakes it from rest in the physics world first, so the
// next step looks at it whole.
void Rigidbody::Stir() {
  if (binding_->registered) binding_->world->Unpark(this);
}

// A body enabled this frame may have no Bullet body yet, so the sync builds it now instead of at
// the next step. Callers still test the result for null.
btRigidBody* Rigidbody::Built() const {
  if (!binding_->registered) return nullptr;
  if (!binding_->body) binding_->world->SyncStructure();
  return binding_->body;
}

Vec3 Rigidbody::Velocity() const {
  btRigidBody* b = Built();
  return b ? FromBt(b->getLinearVelocity()) : Vec3{};
}

void Rigidbody::SetVelocity(Vec3 v) {
  Stir();
  if (btRigidBody* b = Built()) {
    b->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, so a non-zero velocity has to wake it; writing zero
    // lets a sleeper sleep on.
    if (v.SqrLength() > 0) b->activate(true);
  }
}

Vec3 Rigidbody::AngularVelocity() const {
  btRigidBody* b = Built();
  return b ? FromBt(b->getAngularVelocity()) : Vec3{};
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  Stir();
  if (btRigidBody* b = Built()) {
    b->setAngularVelocity(ToBt(w));
    if (w.SqrLength() > 0) b->activate(true);
  }
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  Stir();
  btRigidBody* b = Built();
  if (!b || IsKinematicInPhysics()) return;
  // Bullet divides by the mass later, so the mass-independent modes multiply by it first: 10 m/s^2
  // on 2 kg is applied as 20 N. An inverse mass of 0 gives m = 0, and those modes then add
  // nothing.
  float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: b->applyCentralForce(ToBt(f * m)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(ToBt(f * m)); break;
  }
  b->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
  Stir();
  btRigidBody* b = Built();
  if (!b || IsKinematicInPhysics()) return;
  float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
  // Bullet wants the lever arm from the centre of mass in world axes, not the world point itself.
  btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: b->applyForce(ToBt(f), rel); break;
    case ForceMode::Acceleration: b->applyForce(ToBt(f * m), rel); break;
    case ForceMode::Impulse: b->applyImpulse(ToBt(f), rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(ToBt(f * m), rel); break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
  Stir();
  btRigidBody* b = Built();
  if (!b || IsKinematicInPhysics()) return;
  btVector3 v = ToBt(t);
  // Mass-independent modes scale by the inertia about each world axis.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    const btMatrix3x3& invI = b->getInvInertiaTensorWorld();
    btVector3 diag(invI[0][0], invI[1][1], invI[2][2]);
    // With inverse inertia 0.5 about x, a requested 3 rad/s^2 becomes a torque of 6. An axis with
    // inverse inertia 0 gets none, which also avoids dividing by zero.
    for (int i = 0; i < 3; ++i) v[i] = diag[i] > 0 ? v[i] / diag[i] : 0;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) b->applyTorque(v);
  else b->applyTorqueImpulse(v);
  b->activate(true);
}

void Rigidbody::MovePosition(Vec3 p) {
  Stir();
  binding_->hasMovePosition = true;
  binding_->movePosition = p;
}

void Rigidbody::MoveRotation(Quat q) {
  Stir();
  binding_->hasMoveRotation = true;
  binding_->moveRotation = q.Normalized();
}

Vec3 Rigidbody::Position() const {
  btRigidBody* b = Built();
  if (!b) return gameObject ? gameObject->Position() : Vec3{};
  const btTransform& t = b->getWorldTransform();
  // Bullet's origin is the centre of mass, so the rotated offset is taken off: unrotated at y = 5
  // with centerOfMass y = 1, the object is at y = 4.
  return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * centerOfMass;
}

Quat Rigidbody::Rotation() const {
  btRigidBody* b = Built();
  if (!b) return gameObject ? gameObject->Rotation() : Quat{};
  return FromBt(b->getWorldTransform().getRotation());
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  btRigidBody* b = Built();
  if (!b) return gameObject ? gameObject->TransformPoint(centerOfMass) : Vec3{};
  return FromBt(b->getCenterOfMassPosition());
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = Built();
  // A kinematic body that stands still is let sleep inside the physics world so that what rests
  // against it may sleep too; it still follows its object at once, so it never reads as asleep.
  return b && !b->isKinematicObject() && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  Stir();
  if (btRigidBody* b = Built()) b->activate(true);
}

}  // namespace engine
