// A rigid body: the colliders on its object and on child objects without a body of their own
// move with it. Dynamic bodies are moved by Bullet and write their transform back after each
// physics step; kinematic bodies follow their object's transform (or MovePosition /
// MoveRotation) and push dynamic bodies out of the way. The public fields are read at every
// physics step, so scene code and game code may change them at any time.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Tracked.h"
#include "engine/physics/physics_types.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;
class MovingOnlyWorld;

namespace detail {
// Moves on every write that changes a body setting: the physics world compares its bodies'
// settings with what it applied, and lets standing ones rest, only while this stands.
inline uint64_t gBodySettingsWrites = 0;
}  // namespace detail
template <typename T>
using BodySetting = Tracked<T, &detail::gBodySettingsWrites>;

// Final: the physics finds bodies by their exact type (PhysicsWorld::Impl::FindBody).
class Rigidbody final : public Component {
  LR_COMPONENT(Rigidbody)
 public:
  BodySetting<float> mass = 1.0f;          // kg
  BodySetting<float> drag = 0.0f;          // per second; velocity shrinks by 1 / (1 + drag * dt) each step
  BodySetting<float> angularDrag = 0.05f;  // same for the spin
  BodySetting<Vec3> centerOfMass;          // in the object's frame (metres, not scaled)
  BodySetting<bool> useGravity = true;
  BodySetting<bool> isKinematic = false;
  BodySetting<bool> freezeRotation = false;
  BodySetting<CollisionDetectionMode> collisionDetectionMode = CollisionDetectionMode::Discrete;

  // Linear velocity in m/s. A kinematic body reports the velocity of its last move.
  Vec3 Velocity() const;
  void SetVelocity(Vec3 v);
  // Angular velocity in radians per second about world axes.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 w);

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  // The target of the next physics step. A kinematic body sweeps there (pushing what is in the
  // way); a dynamic one is placed there.
  void MovePosition(Vec3 worldPosition);
  void MoveRotation(Quat worldRotation);

  // Where physics has the body (the object's frame, not the centre of mass).
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 WorldCenterOfMass() const;
  bool IsSleeping() const;
  void WakeUp();

  // True while Bullet moves this body as a kinematic one: `isKinematic`, or a driver (the track
  // package) that holds it on a line while its `isKinematic` reads false.
  bool IsKinematicInPhysics() const { return isKinematic || driven_ > 0; }
  void SetDrivenExternally(bool driven) {
    if (driven == driven_) return;
    driven_ = driven;
    ++detail::gBodySettingsWrites;
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class MovingOnlyWorld;
  struct Binding {
    PhysicsWorld* world = nullptr;
    btRigidBody* body = nullptr;
    btCompoundShape* compound = nullptr;
    std::vector<Collider*> colliders;  // solid colliders, in compound order
    int listIndex = -1;
    bool registered = false;
    bool shapeDirty = true;
    bool inWorld = false;
    // Values applied to Bullet, compared with the fields at every step.
    float mass = -1, drag = -1, angularDrag = -1;
    Vec3 centerOfMass;
    bool useGravity = true, kinematic = false, freezeRotation = false;
    CollisionDetectionMode ccd = CollisionDetectionMode::Discrete;
    // The transform written back after the last step; a different one means game code moved
    // the object, and the body is placed there.
    Vec3 writtenPosition;
    Quat writtenRotation;
    bool written = false;
    // The object's transform stamp when a kinematic body was last placed from it, with the body
    // and centre of mass it was placed with: a kinematic body that did not move is not re-placed.
    uint64_t kinematicStamp = 0;
    // For an object with no parent, its local version then (see SyncMotion).
    uint32_t kinematicVersion = 0;
    const void* kinematicBody = nullptr;
    Vec3 kinematicCenter;
    Vec3 preStepVelocity;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vec3 movePosition;
    Quat moveRotation;
    // A kinematic body resting: its last save of motion found it standing and asleep (at that
    // step length), and then it rests: nothing of it is looked at on a step until something
    // could have changed it (see PhysicsWorld::Impl::Park).
    bool restSaved = false;
    float restStep = 0;
    bool parked = false;
  };
  btRigidBody* Built() const;
  void Stir();
  detail::Unshared<Binding> binding_;
  bool driven_ = false;
};

}  // namespace engine
