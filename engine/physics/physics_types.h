// Cheap value types of the physics layer (force modes, query options, bounds), so headers that
// only mention them do not pull in the components or Bullet.
#pragma once
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

// How AddForce and AddTorque read their argument.
enum class ForceMode {
  Force,           // newtons, applied over the physics step (depends on mass)
  Acceleration,    // m/s^2 over the step (mass does not matter)
  Impulse,         // newton-seconds, at once
  VelocityChange,  // m/s, at once (mass does not matter)
};

// Discrete is enough for most bodies; the continuous modes sweep fast bodies so they do not
// tunnel through thin colliders (all three map to Bullet's swept-sphere CCD).
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// Whether a ray cast reports trigger volumes. Taps on world objects hit trigger volumes, so
// queries see them unless asked not to.
enum class QueryTriggers { Collide, Ignore };

// One bit per object layer (Object::layer 0..31).
constexpr uint32_t kAllLayers = 0xffffffffu;

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.0f; }
  bool Contains(Vec3 p) const {
    Vec3 a = Min(), b = Max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  bool Intersects(const Bounds& o) const {
    Vec3 a = Min(), b = Max(), c = o.Min(), d = o.Max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
};

namespace detail {
// Engine-side bookkeeping inside a component that a template copy must not share: the copy of
// a collider gets its own Bullet object when it is enabled, so copying yields a fresh value.
template <typename T>
class Unshared {
 public:
  Unshared() = default;
  Unshared(const Unshared&) {}
  Unshared& operator=(const Unshared&) { return *this; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }

 private:
  T value_{};
};
}  // namespace detail

}  // namespace engine
