/*
 * Runs one ghost as a state machine held in the behaviour string. Awake puts it to rest with a
 * kinematic body, a disabled sphere and an inactive model; Update then has Act change the state by
 * the distance to targetBrains. A tap or a contact with the train ends in explode, which
 * deactivates the object and from level 2 on schedules reset, and reset restores the resting
 * state. Awake also enters the ghost in a shared list, which Forget leaves.
 */
#include "game/world/zombie.h"

#include <cmath>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "game/world/CreateZombieAround.h"
#include "game/world/SpawnerManager.h"
#include "packages/effects/Exploder.h"

using namespace engine;
using namespace std::string_view_literals;

namespace game {
namespace {

// The shortest rotation that turns `from` into `to` (both unit length).
Quat FromTo(Vec3 from, Vec3 to) {
  // Parallel vectors leave no usable axis: the same direction needs no turn, and opposite ones get
  // a half turn about Right, which is perpendicular to the Up that explode passes in.
  Vec3 axis = Cross(from, to);
  // Rounding can carry the dot product of unit vectors just past 1, where acos gives NaN.
  float d = std::clamp(Dot(from, to), -1.0f, 1.0f);
  if (axis.SqrLength() < 1e-12f) {
    if (d > 0) return Quat{};
    return Quat::AngleAxis(180, Vec3::Right());
  }
  return Quat::AngleAxis(std::acos(d) * kRad2Deg, axis);
}

// Component-wise interpolation of two rotations, renormalised; the shorter way round.
Quat LerpQuat(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // A quaternion and its negative are the same rotation; flipping b on a negative dot product
  // picks the nearer of the two.
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (len < 1e-9f) return b;
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

bool IsTrainPart(const std::string& name) {
  return name == "colSuspension" || name == "colBody" || name == "Cart1";
}
bool IsWheel(const std::string& name) {
  return name == "colLB" || name == "colLF" || name == "colRB" || name == "colRF";
}

}  // namespace

SphereCollider* zombie::Sphere() const { return GetComponent<SphereCollider>(); }

namespace {
std::vector<zombie*>& AwakeList() {
  static std::vector<zombie*> all;
  return all;
}
}  // namespace

const std::vector<zombie*>& zombie::Awakened() { return AwakeList(); }

// Both OnDestroy and the destructor come here; the flag lets the second call return without
// searching the list.
void zombie::Forget() {
  if (!listed_.on) return;
  listed_.on = false;
  std::erase(AwakeList(), this);
}

zombie::~zombie() { Forget(); }
void zombie::OnDestroy() { Forget(); }

void zombie::Awake() {
  if (!listed_.on) {
    listed_.on = true;
    AwakeList().push_back(this);
  }
  rbody = GetComponent<Rigidbody>();
  if (rbody) rbody->isKinematic = true;
  if (SphereCollider* s = Sphere()) s->SetEnabled(false);
  anim = gameObject->GetComponentInChildren<Animator>(true);
  startRot = gameObject->Rotation();
  if (anim) {
    animObj = anim->gameObject;
    animObj->SetActive(false);
  }
  if (!targetBrains && CreateZombieAround::instance) targetBrains = CreateZombieAround::instance->gameObject;
}

void zombie::Update() { Act(static_cast<float>(Time::Delta())); }

void zombie::Act(float dt) {
  Object* target = targetBrains.Get();
  if (!target) return;
  n = Distance(gameObject->Position(), target->Position());
  Animator* a = anim.Get();
  auto setBool = [a](const char* p, bool v) {
    if (a) a->SetBool(p, v);
  };
  if (behaviour == "hidden"sv) {
    if (n <= smellDistance) {
      if (animObj) animObj->SetActive(true);
      setBool("alive", true);
      waitF = 1.5f;
      if (rbody) rbody->isKinematic = false;
      if (SphereCollider* s = Sphere()) s->SetEnabled(true);
      behaviour = "climbOut";
    }
  } else if (behaviour == "climbOut"sv) {
    // The frame that uses up waitF still stays here: with 0.5-s frames it runs 1.5, 1.0, 0.5, 0,
    // and the fourth frame switches to idle.
    if (waitF > 0) waitF -= dt;
    else behaviour = "idle";
  } else if (behaviour == "idle"sv) {
    if (n <= smellDistance) {
      setBool("walk", true);
      animSpeedGoal = Random::RangeF(1, 1.5f);
      behaviour = "stalking";
    }
  } else if (behaviour == "stalking"sv) {
    if (n > smellDistance) {
      setBool("walk", false);
      animSpeedGoal = Random::RangeF(0.1f, 1);
      behaviour = "idle";
    } else if (n <= exciteDistance && energy < 0) {
      // Negative energy is a rest between charges: it climbs by dt towards 0, so -3 delays the
      // next charge by about 3 s. Positive energy is the seconds of charging left.
      energy += dt;
    } else if (n <= exciteDistance) {
      animSpeedGoal = Random::RangeF(2, 5);
      energy = Random::RangeF(1, 5);
      behaviour = "charge";
    } else {
      walkTowardsTarget();
    }
  } else if (behaviour == "charge"sv) {
    if (n > exciteDistance) {
      animSpeedGoal = 1;
      behaviour = "stalking";
    } else if (energy <= 0) {
      animSpeedGoal = 1;
      energy = Random::RangeF(-5, 0);
      behaviour = "stalking";
    } else {
      walkTowardsTarget();
      energy -= dt;
    }
  }
  // Each frame closes dt / 2 of the gap to the goal: at 0.02 s, a speed of 1 heading for 5 becomes
  // 1.04.
  if (a) a->speed = Lerp(a->speed, animSpeedGoal, dt * 0.5f);
}

void zombie::walkTowardsTarget() {
  Object* target = targetBrains.Get();
  if (!target) return;
  float dt = static_cast<float>(Time::Delta());
  Quat r0 = gameObject->Rotation();
  // LookAt serves only to obtain the facing rotation; the blend below replaces it, covering a
  // tenth of the turn in a 0.02-s frame.
  gameObject->LookAt(target->Position());
  Quat look = gameObject->Rotation();
  gameObject->SetRotation(LerpQuat(r0, look, dt * 5));
  // Keeps the yaw alone, so a target higher or lower does not tip the ghost over.
  gameObject->SetEulerAngles({0, gameObject->EulerAngles().y, 0});
  float speed = anim ? anim->speed : 1;
  Vec3 v = gameObject->Forward() * (speed * 60) * dt;
  if (rbody) rbody->SetVelocity({v.x, rbody->Velocity().y, v.z});
}

void zombie::OnTriggerEnter(Collider* other) {
  // A ghost already blown up this step does not die twice on the next collider it overlapped.
  if (behaviour == "hidden" || !other || !gameObject->ActiveInHierarchy()) return;
  const std::string& name = other->gameObject->name;
  Vec3 point = (other->gameObject->Position() + gameObject->Position()) * 0.5f;
  // DummyCol costs health only in mode 0 from level 1 on; a wheel blows the ghost up without
  // touching health.
  bool hurts = IsTrainPart(name) || (name == "DummyCol" && GameData::GetMode() == 0 && GameData::Level() >= 1);
  if (hurts) {
    if (GameManager::instance) GameManager::instance->ReduceHealth();
    explode(point);
  } else if (IsWheel(name)) {
    explode(point);
  }
}

void zombie::explode(Vec3 point) {
  gameObject->SetActive(false);
  Vec3 pos = gameObject->Position();
  Quat rot = gameObject->Rotation();
  Vec3 at = pos + Vec3{0, 0.1f, 0};
  // The ray starts 0.1 above the ghost's position and looks down for ground; the normal it finds
  // tilts the puddle onto the slope. Without a hit the puddle keeps the ghost's rotation.
  if (Object* puddleTemplate = puddleObj.Get()) {
    Object* puddle = Instantiate(puddleTemplate, at, rot);
    RaycastHit hit;
    // Trigger volumes (the train's, the markers') are not ground.
    if (puddle && Physics::Raycast(at, Vec3{0, -1, 0}, Physics::kInfinity, &hit, kAllLayers, QueryTriggers::Ignore))
      puddle->SetRotation(FromTo(Vec3::Up(), hit.normal.Normalized()) * puddle->Rotation());
  }
  if (Object* exploderTemplate = exploderObj.Get()) {
    Object* boom = Instantiate(exploderTemplate, pos, rot);
    if (auto* fx = boom ? boom->GetComponent<effects::Exploder>() : nullptr) {
      fx->particleTemplate = particlesEmitter;
      fx->Explode(point);
    }
  }
  if (GameData::Level() >= 2) Invoke("reset", 5);
}

void zombie::reset() {
  float s = spawnAreaSize;
  Vec3 probe = spawnerPos + Vec3{Random::RangeF(-s / 2, s / 2), 5, Random::RangeF(-s / 2, s / 2)};
  // The probe drops from 5 above a random point of the spawn square (a size of 20 gives offsets of
  // -10 to 10) and only decides whether to return now or try again in 5 s. The actual place comes
  // from GetNewPos.
  if (!Physics::Raycast(probe, Vec3{0, -1, 0}, Physics::kInfinity, nullptr, kAllLayers, QueryTriggers::Ignore)) {
    Invoke("reset", 5);
    return;
  }
  gameObject->SetActive(true);
  // The model is active while its animator is put back to the hidden state, and goes off again as
  // the last step.
  if (animObj) animObj->SetActive(true);
  if (rbody) {
    rbody->SetVelocity({});
    rbody->SetAngularVelocity({});
  }
  if (CreateZombieAround::instance) gameObject->SetPosition(CreateZombieAround::instance->GetNewPos(gameObject));
  gameObject->SetRotation(startRot);
  behaviour = "hidden";
  if (Animator* a = anim.Get()) {
    a->Play("hidden");
    a->SetBool("alive", false);
    a->SetBool("walk", false);
  }
  animSpeedGoal = 1;
  if (rbody) rbody->isKinematic = true;
  if (SphereCollider* sc = Sphere()) sc->SetEnabled(false);
  if (animObj) animObj->SetActive(false);
}

void zombie::OnPointerDown(PointerEventData&) { Tapped(); }

void zombie::Tapped() {
  explode(gameObject->Position());
  if (Component* tc = _tc.Get()) tc->CallByName("FinalConversationCallBack");
  if (SpawnerManager::instance) SpawnerManager::instance->SpawnCoinsAnimation();
}

}  // namespace game
