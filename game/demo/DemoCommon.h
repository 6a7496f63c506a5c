// Small pieces shared by the driving demo's components: surface settings for colliders, the
// easing helpers the vehicle and camera use, the keyboard axes, the "is this renderer on
// screen" test, and the hand-over to an explosion effect copy.
#pragma once
#include <string_view>

#include "engine/math/Math.h"

namespace engine {
class Collider;
class MeshRenderer;
class Object;
}  // namespace engine

namespace game {

// How a collider's surface behaves; applied to every collider the vehicle builds.
struct PhysicsMat {
  float friction = 0.6f;
  float bounciness = 0.0f;
  void ApplyTo(engine::Collider& c) const;
};

// Hermite ease from a to b: t is clamped to 0..1 first.
float SmoothStep(float a, float b, float t);
// Bounces between 0 and length as t grows.
float PingPong(float t, float length);
// Interpolates two vectors along the arc between their directions, with the length eased
// linearly; falls back to a straight line when either is (near) zero.
engine::Vec3 SlerpVec(engine::Vec3 a, engine::Vec3 b, float t);

// The keyboard's driving axes: -1, 0 or +1. Horizontal: Left/A and Right/D; vertical: Down/S
// and Up/W.
float HorizontalAxis();
float VerticalAxis();

// True when the renderer is enabled on an active object and its box is inside the main
// camera's view volume (any part of it). Without a main camera nothing counts as visible.
bool IsVisible(const engine::MeshRenderer* r);

// The vehicle's colliders, by the names the demo's hazards react to.
bool IsWheelColliderName(std::string_view name);
bool IsVehicleColliderName(std::string_view name);

// Tells a freshly made explosion effect copy where the blow landed; the effect's component
// answers "Explode" with the contact point. A copy without one is left as it is.
void SetOffExplosion(engine::Object* effect, engine::Vec3 contactPoint);

}  // namespace game
