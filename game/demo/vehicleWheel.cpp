/*
 * Probes the ground for one corner and animates what is seen there. Each FixedUpdate casts a ray,
 * updates touching, hang and spin, shrinks an ending fire trail and lays the tyre trail.
 * LateUpdate then puts hang, spin and steering on the visual wheel, starting from the rest pose
 * that Start recorded, so Start has to run first.
 */
#include "game/demo/vehicleWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/demo/vehicleController.h"

using namespace engine;

namespace game {

namespace {
constexpr float kContactMargin = 0.05f;  // ground this close under the tyre counts as touching
constexpr float kTrailStep = 0.4f;       // metres between two points of a tyre trail
constexpr size_t kTrailMaxPoints = 80;
constexpr float kTrailLinger = 5;        // seconds a finished trail stays on the ground
}  // namespace

// The object that carries the visual wheel under the wheels object: the steering pivot for a
// front wheel, the wheel itself at the back.
static Object* HangingPart(Object* visual) {
  if (!visual) return nullptr;
  Object* p = visual->Parent();
  if (p && (p->name == "turnLF" || p->name == "turnRF")) return p;
  return visual;
}

void vehicleWheel::Start() {
  if (Object* h = HangingPart(visualWheel.Get())) restLocalPosition = h->LocalPosition();
  if (visualWheel) baseRotation_ = visualWheel->LocalRotation();
}

void vehicleWheel::ProbeGround() {
  vehicleController* v = vehicle.Get();
  Object* body = v ? v->physicsObj.Get() : nullptr;
  Vec3 down = body ? body->Up() * -1.0f : Vec3{0, -1, 0};
  // With the defaults the ray reaches 0.5 + 1 + 0.05 = 1.55 from the wheel centre; nearest starts
  // beyond that to mean nothing was found.
  float reach = radius + wheelHangDistance + kContactMargin;
  float nearest = reach + 1;
  for (const RaycastHit& h : Physics::RaycastAll(gameObject->Position(), down, reach, kAllLayers,
                                                 QueryTriggers::Ignore)) {
    // The ray starts inside the vehicle's own wheel collider, which must not count as ground.
    if (v && h.rigidbody && (h.rigidbody == v->rbody.Get() || h.rigidbody == v->suspensionBody.Get()))
      continue;
    nearest = std::min(nearest, h.distance);
  }
  touching = nearest <= radius + kContactMargin;
  // No hit lets the wheel hang fully; a hit at 0.8 with radius 0.5 gives 0.3.
  float target = nearest > reach ? wheelHangDistance : std::clamp(nearest - radius, 0.0f, wheelHangDistance);
  float dt = static_cast<float>(Time::Delta());
  // Each step of 0.02 s closes a fifth of the gap; the cap at 1 prevents overshoot on a long step.
  hang += (target - hang) * std::min(1.0f, dt * 10);
}

void vehicleWheel::FixedUpdate() {
  ProbeGround();
  vehicleController* v = vehicle.Get();
  float dt = static_cast<float>(Time::Delta());
  // Speed over radius is radians per second: 10 / 0.5 over 0.02 s is 0.4 radians, about 23
  // degrees. fmod keeps the angle from growing without end.
  if (v && radius > 0) spin = std::fmod(spin + v->forwardSpeed / radius * kRad2Deg * dt, 360.0f);
  if (fireShrinking_) {
    if (Object* f = fireTrail.Get()) {
      f->SetLocalScale(f->LocalScale() * std::max(0.0f, 1 - dt * 4));
      if (f->LocalScale().x < 0.05f) {
        Destroy(f);
        fireTrail = nullptr;
        fireShrinking_ = false;
      }
    } else {
      fireShrinking_ = false;
    }
  }
  UpdateTrail();
}

void vehicleWheel::LateUpdate() {
  Object* visual = visualWheel.Get();
  if (!visual) return;
  if (Object* h = HangingPart(visual)) h->SetLocalPosition(restLocalPosition - Vec3{0, hang, 0});
  // The spin goes on the left so that it turns about the parent's x axis, however the model itself
  // is rotated.
  visual->SetLocalRotation(Quat::AngleAxis(spin, Vec3::Right()) * baseRotation_);
  if (IsFront() && vehicle) {
    Object* pivot = visual->Parent();
    if (pivot && (pivot->name == "turnLF" || pivot->name == "turnRF"))
      pivot->SetLocalRotation(Quat::AngleAxis(vehicle->steerInput * 30, Vec3::Up()));
  }
}

void vehicleWheel::StartTyreTrail(const Material& mat) {
  trailing = true;
  trailTime = 0;
  trailMat_ = mat;
  // A trail still running is reused: its time starts over and its points go on.
  if (!trailObj) {
    Object* o = CreateObject(gameObject->name + " trail");
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::make_shared<Mesh>();
    r->mesh->name = "tyreTrail";
    r->material = mat;
    trailObj = o;
    trailPoints.clear();
  } else if (auto* r = trailObj->GetComponent<MeshRenderer>()) {
    r->material = mat;
  }
}

void vehicleWheel::UpdateTrail() {
  if (!trailing) return;
  float dt = static_cast<float>(Time::Delta());
  trailTime += dt;
  Object* o = trailObj.Get();
  if (!o || trailTime > trailDuration) {
    trailing = false;
    if (o) Destroy(o, kTrailLinger);
    // Letting go of the finished strip makes the next trail start with an object of its own.
    trailObj = nullptr;
    trailPoints.clear();
    return;
  }
  // In the air the time runs on but no point is added; after landing the strip joins straight
  // across the gap.
  if (!touching) return;
  Vec3 at = gameObject->Position() - Vec3{0, radius - 0.03f, 0};
  if (!trailPoints.empty() && Distance(trailPoints.back(), at) < kTrailStep) return;
  trailPoints.push_back(at);
  if (trailPoints.size() > kTrailMaxPoints) trailPoints.erase(trailPoints.begin());
  auto* r = o->GetComponent<MeshRenderer>();
  if (!r || trailPoints.size() < 2) return;
  Mesh& m = *r->mesh;
  m.positions.clear();
  m.normals.clear();
  m.uvs.clear();
  m.indices.clear();
  float half = tireTrailWidth * 0.5f;
  for (size_t i = 0; i < trailPoints.size(); ++i) {
    Vec3 a = trailPoints[i > 0 ? i - 1 : 0], b = trailPoints[i + 1 < trailPoints.size() ? i + 1 : i];
    Vec3 dir = (b - a).Normalized();
    Vec3 side = Cross(Vec3::Up(), dir).Normalized() * half;
    m.positions.push_back(trailPoints[i] - side);
    m.positions.push_back(trailPoints[i] + side);
    m.normals.push_back(Vec3::Up());
    m.normals.push_back(Vec3::Up());
    float v = static_cast<float>(i) / static_cast<float>(trailPoints.size() - 1);
    m.uvs.push_back({0, v});
    m.uvs.push_back({1, v});
    if (i > 0) {
      uint32_t k = static_cast<uint32_t>(i * 2);
      // Two triangles join this pair of vertices to the previous one: for i = 1 they are 0, 1, 2
      // and 1, 3, 2.
      m.indices.insert(m.indices.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
    }
  }
  m.RecalculateBounds();
  ++m.version;
}

void vehicleWheel::AttachFireTrail(Object* trailTemplate) {
  if (!trailTemplate) return;
  if (Object* old = fireTrail.Get()) Destroy(old);
  fireTrail = Instantiate(trailTemplate, gameObject->Position(), gameObject->Rotation(), gameObject);
  if (fireTrail) fireTrail->SetActive(true);
  // A shrink left over from the last boost would otherwise eat the new trail.
  fireShrinking_ = false;
}

void vehicleWheel::ShrinkFireTrail() {
  if (fireTrail) fireShrinking_ = true;
}

void vehicleWheel::HitSpeedBoost(Object* fireTrailL, Object* fireTrailR) {
  if (vehicle) vehicle->hitSpeedBoost(fireTrailL, fireTrailR);
}

void vehicleWheel::OnDestroy() {
  // The strip was created without a parent, so it would outlive the wheel.
  if (Object* o = trailObj.Get()) Destroy(o);
}

}  // namespace game
