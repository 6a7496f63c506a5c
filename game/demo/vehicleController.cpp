/*
 * Builds a physics rig around a model vehicle in Awake and drives it from the input axes. Update
 * turns the wheels' touching flags into counts and timers; FixedUpdate uses these to choose forces
 * for the physics body, turns it directly, and then eases the visible root after it. LateUpdate
 * lays the wheels object on the root. Build must have succeeded first: when it gives up, rbody and
 * wheelsObj stay null and the frame methods return early.
 */
#include "game/demo/vehicleController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/demo/vehicleWheel.h"

using namespace engine;

namespace game {

namespace {

MeshRenderer* WheelRenderer(Object* w) {
  if (auto* r = w->GetComponent<MeshRenderer>()) return r;
  return w->GetComponentInChildren<MeshRenderer>(true);
}

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(a)); }

// Keeps only the heading of a rotation.
Quat Level(Quat q) {
  Vec3 f = q * Vec3::Forward();
  f.y = 0;
  if (f.SqrLength() < 1e-8f) {
    // Nose straight up or down: the roof tells the heading instead.
    f = q * Vec3::Up();
    f.y = 0;
  }
  // Forward and up of a unit rotation are perpendicular, so both cannot be vertical; this catches
  // a degenerate quaternion, which would leave nothing to normalize.
  if (f.SqrLength() < 1e-8f) return Quat::Identity();
  return Quat::LookRotation(f.Normalized(), Vec3::Up());
}

}  // namespace

float vehicleController::WheelDiameter(Vec3 s) {
  if (Near(s.x, s.y) || Near(s.x, s.z)) return s.x;
  if (Near(s.y, s.z)) return s.y;
  return std::max({s.x, s.y, s.z});
}

bool vehicleController::CanDrive(float throttle, int frontDown, int backDown, float airTime) {
  return (throttle > 0 && frontDown > 0) || (throttle <= 0 && backDown > 0) || airTime < 0.6f;
}

vehicleWheel* vehicleController::Wheel(WheelCorner c) const { return wheels[static_cast<int>(c)].Get(); }

Vec3 vehicleController::Velocity() const { return rbody ? rbody->Velocity() : Vec3{}; }

void vehicleController::Awake() { Build(); }

void vehicleController::Build() {
  Object* root = gameObject;
  Object* corners[4] = {wheelLeftBack.Get(), wheelLeftFront.Get(), wheelRightBack.Get(),
                        wheelRightFront.Get()};
  // All four wheels are checked before anything is moved or created, so a rejected model stays as
  // it was.
  for (Object* w : corners) {
    if (!w || !WheelRenderer(w) || !WheelRenderer(w)->mesh) {
      Log("vehicleController: [" + root->name + "] needs four wheels with meshes; not built");
      return;
    }
  }
  if (vehicleBody) vehicleBody->SetParent(root, true);

  Vec3 mean;
  for (Object* w : corners) mean += w->Position();
  mean = mean / 4.0f;
  Quat rot = root->Rotation();

  // The root moves to the wheels' centre; what hangs under it stays where the model put it.
  std::vector<std::pair<Object*, Vec3>> keep;
  for (auto& ch : root->Children()) keep.push_back({ch.get(), ch->Position()});
  root->SetPosition(mean);
  for (auto& [o, p] : keep) o->SetPosition(p);

  // Created without a parent: the root trails behind this object, and a rigid body below the root
  // would be dragged along by it.
  Object* phys = CreateObject(root->name + " physics");
  phys->SetPosition(mean);
  phys->SetRotation(rot);
  physicsObj = phys;
  Object* wheelsO = CreateObject(root->name + " wheels");
  wheelsO->SetPosition(mean);
  wheelsO->SetRotation(rot);
  wheelsObj = wheelsO;

  Rigidbody* rb = phys->AddComponent<Rigidbody>();
  rb->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
  rb->mass = 100;
  rb->angularDrag = 5;
  rbody = rb;

  static const char* kColNames[4] = {"colLB", "colLF", "colRB", "colRF"};
  // vehicleWheel looks its steering pivots up by these names, so they must match there. The back
  // wheels have no pivot.
  static const char* kTurnNames[4] = {nullptr, "turnLF", nullptr, "turnRF"};
  float radii[4] = {};
  for (int i = 0; i < 4; ++i) {
    Object* w = corners[i];
    const Mesh& mesh = *WheelRenderer(w)->mesh;
    Vec3 size = mesh.boundsMax - mesh.boundsMin;
    Vec3 centre = (mesh.boundsMax + mesh.boundsMin) * 0.5f;
    float diameter = WheelDiameter(size);
    Object* scaleSource = w->ChildCount() > 0 ? w->Child(0) : w;
    // Mesh bounds are unscaled, so the world scale is applied here: a diameter of 0.8 at scale 2
    // gives a radius of 0.8.
    float r = diameter * 0.5f * scaleSource->LossyScale().y;
    radii[i] = r;
    Vec3 at = w->ChildCount() > 0 ? w->Position() : w->TransformPoint(centre);

    Object* colObj = CreateObject(kColNames[i], phys);
    colObj->SetPosition(at);
    colObj->SetRotation(rot);
    auto* sc = colObj->AddComponent<SphereCollider>();
    sc->radius = r;
    tirePhysicsMat.ApplyTo(*sc);
    auto* vw = colObj->AddComponent<vehicleWheel>();
    vw->vehicle = this;
    vw->corner = i;
    vw->visualWheel = w;
    vw->wheelHangDistance = wheelHangDistance;
    vw->tireTrailWidth = tireTrailWidth;
    vw->radius = r;
    wheels[i] = vw;

    // A front wheel hangs from a pivot so that steering turns the pivot while rolling turns the
    // wheel, without mixing the two rotations.
    if (kTurnNames[i]) {
      Object* pivot = CreateObject(kTurnNames[i], wheelsO);
      pivot->SetPosition(w->Position());
      pivot->SetRotation(rot);
      w->SetParent(pivot, true);
      (i == 1 ? turnLF : turnRF) = pivot;
    } else {
      w->SetParent(wheelsO, true);
    }
  }

  Object* sus = CreateObject(root->name + " suspension");
  sus->SetPosition(mean);
  sus->SetRotation(rot);
  suspensionObj = sus;
  // A light body, 10 against 100, tied to the main one by a sprung joint; FixedUpdate eases the
  // visual body towards its rotation.
  Rigidbody* sb = sus->AddComponent<Rigidbody>();
  sb->useGravity = false;
  sb->mass = 10;
  sb->drag = 1;
  sb->angularDrag = 2;
  sb->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
  suspensionBody = sb;
  auto* j = sus->AddComponent<CharacterJoint>();
  j->connectedBody = rb;
  j->axis = {1, 0, 0};
  j->secondaryAxis = {1, 0, 0};
  j->enablePreprocessing = false;
  j->enableProjection = true;
  j->twistLimitSpring = {suspensionTension * 400, 0.4f};
  j->swingLimitSpring = {suspensionTension * 400, 0.4f};
  j->lowTwistLimit = -suspensionLengths.x;
  j->highTwistLimit = suspensionLengths.x;
  j->swing1Limit = suspensionLengths.y * 0.1f;
  j->swing2Limit = suspensionLengths.z;
  j->limitBounciness = 1;
  suspensionJoint = j;

  // One front wheel's radius stands for all four. With r = 0.4 and wheels 1.6 apart across and 2.4
  // along, the suspension box is 1.2 x 0.2 x 3.2 and the body box 1.2 x 0.2 x 2.4, both centred
  // 0.4 above the wheel centres.
  float r = radii[static_cast<int>(WheelCorner::RightFront)];
  float t = Distance(wheelLeftFront->Position(), wheelRightFront->Position());
  float w = Distance(wheelLeftFront->Position(), wheelLeftBack->Position());
  Object* cs = CreateObject("colSuspension", sus);
  cs->SetPosition(mean);
  cs->SetRotation(rot);
  auto* bs = cs->AddComponent<BoxCollider>();
  bs->size = {t - r, r / 2, w + 2 * r};
  bs->center = {0, r, 0};
  bodyPhysicsMat.ApplyTo(*bs);
  colSuspension = bs;
  Object* cb = CreateObject("colBody", phys);
  cb->SetPosition(mean);
  cb->SetRotation(rot);
  auto* bb = cb->AddComponent<BoxCollider>();
  bb->size = {t - r, r / 2, w};
  bb->center = {0, r, 0};
  bodyPhysicsMat.ApplyTo(*bb);
  colBody = bb;
  sb->centerOfMass = {0, 1.5f * r, 0};
  rb->centerOfMass = {0, 0.5f * r, 0};
  defaultCenterOfMass = rb->centerOfMass;
  UpdateLights();
}

void vehicleController::Start() {
  steerInput = 0;
  throttleInput = 0;
  forwardSpeed = 0;
  sidewaysSpeed = 0;
  Physics::SetDefaultContactOffset(0.001f);
}

void vehicleController::SetLight(MeshRenderer* r, const Material& m) {
  if (r) r->material = m;
}

void vehicleController::UpdateLights() {
  SetLight(headlights.Get(), headlightsOn ? headlightsOnMat : headlightsOffMat);
  SetLight(brakelights.Get(), brakeLightsLit ? brakelightsOnMat : brakelightsOffMat);
}

void vehicleController::Update() {
  if (!rbody) return;
  float dt = static_cast<float>(Time::Delta());
  wheelsDown = frontWheelsDown = backWheelsDown = 0;
  for (auto& w : wheels) {
    if (!w || !w->touching) continue;
    ++wheelsDown;
    if (w->IsFront()) ++frontWheelsDown;
    else ++backWheelsDown;
  }
  // One wheel down resets airTime, but only all four reset unstableTime: on three wheels the first
  // stays 0 while the second grows.
  airTime = wheelsDown == 0 ? airTime + dt : 0;
  unstableTime = wheelsDown < 4 ? unstableTime + dt : 0;

  if (autoCorrectRot && physicsObj) {
    Vec3 up = physicsObj->Up();
    // The vehicle's own two boxes lie above its centre on this ray, so it takes more than two hits
    // to mean that something else is there.
    roofDown = Physics::RaycastAll(physicsObj->Position(), up, 5, kAllLayers,
                                   QueryTriggers::Ignore).size() > 2;
    float speed = Velocity().Length();
    if ((wheelsDown == 0 && roofDown) || (unstableTime > 5 && speed < 2)) {
      // A low centre of mass rolls the car back onto its wheels.
      rbody->centerOfMass = {0, -5.0f * gameObject->LossyScale().y, 0};
      righting = true;
    }
    if (unstableTime > 10) {
      // The suspension turns with the body: left upside down, its joint would fling the car.
      Quat level = Level(physicsObj->Rotation());
      physicsObj->SetRotation(level);
      rbody->SetAngularVelocity({});
      if (suspensionObj && suspensionBody) {
        suspensionObj->SetPosition(physicsObj->Position());
        suspensionObj->SetRotation(level);
        suspensionBody->SetAngularVelocity({});
      }
      // Staying above 5 keeps the low centre of mass available, and the next forced levelling is
      // about 4 seconds away.
      unstableTime = 6;
    }
    if (wheelsDown >= 3 && righting) {
      rbody->centerOfMass = defaultCenterOfMass;
      righting = false;
    }
  }

  if (Input::GetKeyDown(KeyCode::L)) {
    headlightsOn = !headlightsOn;
    SetLight(headlights.Get(), headlightsOn ? headlightsOnMat : headlightsOffMat);
  }

  // Indicators follow the steering and blink in a ping-pong of the emission.
  if (steerInput > 0.3f && !indicatorRightOn && !indicatorLeftOn) {
    indicatorRightOn = true;
    blinkTime = 0;
  }
  if (steerInput < -0.3f && !indicatorLeftOn && !indicatorRightOn) {
    indicatorLeftOn = true;
    blinkTime = 0;
  }
  if (indicatorLeftOn || indicatorRightOn) {
    blinkTime += dt;
    // Glow rises for half a second and falls for half a second: 0.5 at blinkTime 0.25, 1 at 0.5,
    // 0.5 again at 0.75.
    float glow = PingPong(2 * blinkTime, 1);
    MeshRenderer* on = (indicatorLeftOn ? indicatorLEFT : indicatorRIGHT).Get();
    if (on) {
      on->material = indicatorOnMat;
      on->material.emission = {glow, glow, glow, 1};
    }
    // The indicator stops only near the dark end of a blink, so it does not cut off while bright;
    // until then the other side cannot start.
    if (std::fabs(steerInput) <= 0.3f && glow <= 0.1f) {
      SetLight(on, indicatorOffMat);
      indicatorLeftOn = indicatorRightOn = false;
    }
  }

  float v = VerticalAxis();
  bool lit = v < 0 && forwardSpeed > 0.01f;
  if (lit != brakeLightsLit) {
    brakeLightsLit = lit;
    SetLight(brakelights.Get(), lit ? brakelightsOnMat : brakelightsOffMat);
  }

  if (boosting) {
    boostLife -= dt;
    if (boostLife <= 0) {
      boostStrength -= 10 * dt;
      if (boostStrength <= 0) EndBoost();
    }
  }
}

void vehicleController::FixedUpdate() {
  Rigidbody* rb = rbody.Get();
  if (!rb || !physicsObj) return;
  float dt = static_cast<float>(Time::Delta());
  // At a step of 0.02 s and the default steering the blend factor is 70 * 0.2 * 0.02 = 0.28, so
  // steering eases towards the input.
  steerInput = SmoothStep(steerInput, HorizontalAxis(), steering * 0.2f * dt);
  // A boost replaces the player's throttle; the added 1 keeps the push of a full throttle as the
  // strength fades to 0.
  throttleInput = boosting ? boostStrength + 1 : VerticalAxis();

  Quat rot = physicsObj->Rotation();
  Vec3 right = rot * Vec3::Right(), up = rot * Vec3::Up(), fwd = rot * Vec3::Forward();
  Vec3 vel = rb->Velocity();
  Vec3 local = rot.Conjugate() * vel;
  sidewaysSpeed = local.x;
  forwardSpeed = local.z;

  if (CanDrive(throttleInput, frontWheelsDown, backWheelsDown, airTime))
    rb->AddForce(fwd * (throttleInput * horsepower * 400 * dt));

  if (wheelsDown > 0 || airTime < 0.3f) {
    rb->AddForce(right * (sidewaysSpeed * tireGrip * -140 * dt));
    rb->AddForce(up * (std::fabs(forwardSpeed) * -5000 * dt));
  } else {
    // Beyond a short hop, twice the body's weight pulls it down as an extra force, so jumps end
    // sooner.
    rb->AddForce(Physics::Gravity() * (rb->mass * 2));
  }

  // The cap keeps a standing vehicle from turning on the spot. Full default steering at dt 0.02
  // asks for 1.4; at speed 3 only 0.6 is allowed, which becomes 1.2 degrees on the ground.
  float limit = std::fabs(forwardSpeed * 0.2f);
  float turn = std::clamp(steerInput * dt * steering, -limit, limit);
  if (forwardSpeed < 0) turn = -turn;
  Vec3 w = rb->AngularVelocity();
  // Drops only the spin about the vehicle's up axis, because the heading is set directly below;
  // pitch and roll go on.
  rb->SetAngularVelocity(w - up * Dot(w, up));
  float degrees = turn * (wheelsDown == 0 ? 1.5f : 2.0f);
  if (degrees != 0) physicsObj->SetRotation(rot * Quat::AngleAxis(degrees, Vec3::Up()));

  Object* root = gameObject;
  // A fast vehicle needs a tighter follow or the model would lag far behind: the factor is 0.1 at
  // rest and 0.5 at speed 20.
  float follow = vel.Length() * 0.02f + 0.1f;
  root->SetPosition(SlerpVec(root->Position(), physicsObj->Position(), follow));
  root->SetRotation(Quat::Slerp(root->Rotation(), physicsObj->Rotation(), 0.2f));
  if (vehicleBody && suspensionObj)
    vehicleBody->SetRotation(Quat::Slerp(vehicleBody->Rotation(), suspensionObj->Rotation(), 0.2f));
}

void vehicleController::LateUpdate() {
  if (!wheelsObj) return;
  // Wheels set only local poses below this object, so their LateUpdate may run before or after
  // this one.
  wheelsObj->SetPosition(gameObject->Position());
  wheelsObj->SetRotation(wheelTiltWithBody && vehicleBody ? vehicleBody->Rotation()
                                                          : gameObject->Rotation());
}

void vehicleController::hitSpeedBoost(Object* fireTrailL, Object* fireTrailR) {
  boosting = true;
  boostLife = 0.5f;
  // FixedUpdate multiplies by horsepower again, so the extra push does not depend on it; the
  // default 220 gives about 4.5.
  boostStrength = 1000.0f / horsepower;
  if (auto* w = Wheel(WheelCorner::LeftBack)) w->AttachFireTrail(fireTrailL);
  if (auto* w = Wheel(WheelCorner::RightBack)) w->AttachFireTrail(fireTrailR);
}

void vehicleController::EndBoost() {
  boosting = false;
  boostStrength = 0;
  boostLife = 0;
  if (auto* w = Wheel(WheelCorner::LeftBack)) w->ShrinkFireTrail();
  if (auto* w = Wheel(WheelCorner::RightBack)) w->ShrinkFireTrail();
}

}  // namespace game
