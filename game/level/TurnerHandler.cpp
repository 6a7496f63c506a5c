#include "game/level/TurnerHandler.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Slider.h"
#include "game/level/DestinationHandler.h"
#include "game/level/GameManager.h"
#include "game/level/MessageSender.h"
#include "game/level/SpeedLimitZoneArea.h"

namespace game {

void TurnerHandler::OnTriggerEnter(engine::Collider* other) {
  if (!other || !other->gameObject) return;
  engine::Object* o = other->gameObject;
  // One volume may carry several markers; each acts, in this order, as the train enters.
  if (o->GetComponent<DestinationHandler>()) startTime = engine::Time::Now();
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  if (auto* msg = o->GetComponent<MessageSender>()) gm->ShowMessage(msg->message, msg->typeOfMsg, msg->taskValue);
  if (auto* sign = o->GetComponent<SpeedLimitZoneArea>()) gm->ChangeSpeedLimit(sign->speedLimit);
}

void TurnerHandler::OnTriggerStay(engine::Collider* other) {
  if (!other || !other->gameObject) return;
  engine::Object* o = other->gameObject;
  if (!isStayMOre && o->GetComponent<DestinationHandler>()) {
    engine::Slider* throttle = speedSlider.Get();
    // Standing still means exactly 0: a throttle left at 0.1 still creeps.
    if (throttle && throttle->Value() == 0 && engine::Time::Now() - startTime >= 3) {
      isStayMOre = true;
      if (GameManager* gm = GameManager::instance.Get()) gm->OnLevelCompleteCheck();
    }
    return;
  }
}

void TurnerHandler::OnTriggerExit(engine::Collider* other) {
  if (!other || !other->gameObject) return;
  if (other->gameObject->GetComponent<DestinationHandler>()) startTime = engine::Time::Now();
}

}  // namespace game
