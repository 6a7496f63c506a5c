/*
 * Gives the demo's components stateless helpers: easing and interpolation, keyboard axes, a
 * visibility test and collider name checks. The axes and the visibility test read the input and
 * the main camera afresh on each call. SetOffExplosion handles two kinds of effect, so its caller
 * need not know which one it has copied.
 */
#include "game/demo/DemoCommon.h"

#include <any>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "packages/effects/Exploder.h"

using namespace engine;

namespace game {

void PhysicsMat::ApplyTo(Collider& c) const {
  c.friction = friction;
  c.bounciness = bounciness;
}

float SmoothStep(float a, float b, float t) {
  t = Clamp01(t);
  // With t = 0.25 this gives 0.0625 * 2.5 = 0.15625, so easing from 0 to 10 has reached about
  // 1.56.
  t = t * t * (3.0f - 2.0f * t);
  return a + (b - a) * t;
}

float PingPong(float t, float length) {
  if (length <= 0) return 0;
  // One period is the way out and back: with length 3, t = 4 is past the turn and gives 6 - 4 = 2.
  float m = std::fmod(std::fabs(t), length * 2.0f);
  return m <= length ? m : length * 2.0f - m;
}

Vec3 SlerpVec(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  float la = a.Length(), lb = b.Length();
  if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
  Vec3 da = a / la, db = b / lb;
  // Rounding can push the dot product of two unit vectors just past 1, where acos would return
  // NaN.
  float d = std::clamp(Dot(da, db), -1.0f, 1.0f);
  float th = std::acos(d);
  // At a tiny angle the sine used as divisor below is almost zero, and a straight line is close
  // enough.
  if (th < 1e-4f) return Lerp(a, b, t);
  float s = std::sin(th);
  Vec3 dir = da * (std::sin((1 - t) * th) / s) + db * (std::sin(t * th) / s);
  return dir * Lerp(la, lb, t);
}

float HorizontalAxis() {
  float v = 0;
  if (Input::GetKey(KeyCode::Right) || Input::GetKey(KeyCode::D)) v += 1;
  if (Input::GetKey(KeyCode::Left) || Input::GetKey(KeyCode::A)) v -= 1;
  return v;
}

float VerticalAxis() {
  float v = 0;
  if (Input::GetKey(KeyCode::Up) || Input::GetKey(KeyCode::W)) v += 1;
  if (Input::GetKey(KeyCode::Down) || Input::GetKey(KeyCode::S)) v -= 1;
  return v;
}

bool IsVisible(const MeshRenderer* r) {
  if (!r || !r->IsActiveAndEnabled()) return false;
  Camera* cam = Camera::Main();
  if (!cam) return false;
  Vec3 mn, mx;
  if (!r->WorldBounds(mn, mx)) return false;
  Mat4 vp = cam->ViewProjection();
  // Clip-space test of the eight corners: visible unless all lie beyond one plane.
  int outside[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: 5 is binary 101, so max x, min y, max z.
    Vec3 p{(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    Vec4 c = vp.Multiply({p.x, p.y, p.z, 1});
    if (c.x < -c.w) ++outside[0];
    if (c.x > c.w) ++outside[1];
    if (c.y < -c.w) ++outside[2];
    if (c.y > c.w) ++outside[3];
    if (c.z < -c.w) ++outside[4];
    if (c.z > c.w) ++outside[5];
  }
  // This errs towards visible: a box off screen whose corners are not all beyond the same plane
  // still passes.
  for (int k : outside)
    if (k == 8) return false;
  return true;
}

bool IsWheelColliderName(std::string_view n) {
  return n == "colLB" || n == "colLF" || n == "colRB" || n == "colRF";
}

bool IsVehicleColliderName(std::string_view n) {
  return n == "colSuspension" || n == "colBody" || IsWheelColliderName(n);
}

void SetOffExplosion(Object* effect, Vec3 contactPoint) {
  if (!effect) return;
  // The ghosts' explosion effect is called directly; the demo's own answers the message.
  if (auto* e = effect->GetComponent<effects::Exploder>()) {
    e->Explode(contactPoint);
    return;
  }
  effect->BroadcastMessage("Explode", false, std::any(contactPoint));
}

}  // namespace game
