#include "game/level/TurnerHandler.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "game/level/GameManager.h"
#include "game/level/SpeedLimitZoneArea.h"

namespace game {

void TurnerHandler::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->gameObject) return;
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  engine::Object* o = other->gameObject;
  // One volume may carry several markers; each acts, in this order, as the train enters.
  if (auto* sign = o->GetComponent<SpeedLimitZoneArea>()) gm->ChangeSpeedLimit(sign->speedLimit);
}

}  // namespace game
