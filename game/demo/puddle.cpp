/*
 * Runs a short life on two timers started in Awake: one ends the trigger, the other starts the
 * removal. While it lasts, the patch grows and hands its trail material to wheels that enter.
 */
#include "game/demo/puddle.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/demo/DemoCommon.h"
#include "game/demo/vehicleWheel.h"

using namespace engine;

namespace game {

void puddle::Awake() {
  gameObject->SetLocalScale({0.2f, 0.2f, 0.2f});
  Invoke("disableCollider", 0.25f);
  Invoke("cleanUp", 5);
}

void puddle::Update() {
  if (cleaning) return;
  // Each frame covers a share of the remaining gap: a step of 0.02 gives 6 percent, so 0.2 grows
  // to 0.248.
  float k = Clamp01(static_cast<float>(Time::Delta()) * 3);
  gameObject->SetLocalScale(Lerp(gameObject->LocalScale(), Vec3::One(), k));
}

void puddle::disableCollider() {
  for (Collider* c : gameObject->GetComponents<Collider>()) c->SetEnabled(false);
}

void puddle::cleanUp() {
  cleaning = true;
  auto* r = gameObject->GetComponentInChildren<MeshRenderer>();
  // A patch in view stays two more seconds, no longer growing; a missing renderer counts as
  // unseen.
  Destroy(gameObject, IsVisible(r) ? 2.0 : 0.0);
}

void puddle::OnTriggerEnter(Collider* other) {
  if (!other || !IsWheelColliderName(other->gameObject->name)) return;
  if (auto* w = other->gameObject->GetComponent<vehicleWheel>()) w->StartTyreTrail(tireTrailMat);
}

}  // namespace game
