// The physics system: one Bullet dynamics world stepped once per engine physics step by the
// fixed step (no substeps). Each step it brings Bullet up to date with the scene (new and
// removed colliders and bodies, changed settings, moved static colliders and kinematic bodies:
// only colliders on objects that moved, or that joined, are looked at, unless bodies or joints
// came or went or a collider setting was written, when every collider is looked at once),
// steps, writes dynamic bodies back to their objects, then works out which collider pairs touch
// and delivers trigger enter/stay/exit and collision enter to every component of both objects.
// Delivery works from a snapshot taken after the step, so callbacks may destroy or disable
// anything. Bullet stays behind this header.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // After the track package (10), which places its carts before Bullet steps.
  int Order() const override { return 20; }
  void FixedStep(double dt) override;
  void SceneUnloading() override;
  void SceneLoaded() override;

  // The world of the current engine, or null when none is installed. Queries log that once;
  // components added to a world-less engine (tests of game logic) stay silent.
  static PhysicsWorld* Find(bool logIfMissing = true);

  Vec3 Gravity() const;
  void SetGravity(Vec3 g);
  // Colliders closer than this count as touching (metres, at least 0).
  float ContactOffset() const { return contactOffset_; }
  void SetContactOffset(float metres) { contactOffset_ = metres < 0 ? 0 : metres; }

  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, uint32_t layerMask,
               QueryTriggers triggers);
  // Every collider along the ray, nearest first, one hit each.
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                     uint32_t layerMask, QueryTriggers triggers);
  void IgnoreCollision(Collider* a, Collider* b, bool ignore);
  bool IsIgnoring(const Collider* a, const Collider* b) const;
  Bounds BoundsOf(const Collider* c);

  // Brings Bullet up to date with colliders, bodies and joints created or changed since the
  // last step; ray casts and body accessors call it so they see this frame's new objects.
  void SyncStructure();

  size_t ColliderCount() const;
  size_t BodyCount() const;
  // Kinematic bodies standing asleep that the steps pass by until something could have changed
  // them (for tests and benchmarks).
  size_t RestingBodies() const;
  size_t TouchingTriggerPairs() const;
  // How many colliders the structure checks looked at during the last fixed step, and how many
  // steps so far looked at every collider (for tests and benchmarks: both stay low while only
  // a few things move).
  size_t CollidersLookedAtLastStep() const;
  uint64_t FullChecks() const;

  // Component hooks.
  void Register(Collider* c);
  void Unregister(Collider* c);
  void Register(Rigidbody* b);
  void Unregister(Rigidbody* b);
  void Register(Joint* j);
  void Unregister(Joint* j);
  void ForgetIgnores(const Collider* c);
  // A body written to by code (velocity, forces, moves, waking) is looked at whole next step.
  void Unpark(Rigidbody* r);
  void MarkStructureDirty() { structureDirty_ = true; }

  struct Impl;

 private:
  template <typename T>
  static void SwapRemove(std::vector<T*>& list, T* item, int index);
  std::unique_ptr<Impl> impl_;
  float contactOffset_ = 0.01f;
  bool structureDirty_ = true;
};

}  // namespace engine
