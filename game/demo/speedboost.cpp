/*
 * Passes the pad's trails to the vehicleWheel on the entering collider's object; colliders without
 * one do nothing.
 */
#include "game/demo/speedboost.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "game/demo/vehicleWheel.h"

namespace game {

void speedboost::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  if (auto* w = other->gameObject->GetComponent<vehicleWheel>())
    w->HitSpeedBoost(fireTrailL.Get(), fireTrailR.Get());
}

}  // namespace game
