/*
 * Sends the target one message on the first call; a missing target or an unmatched type still uses
 * up that call.
 */
#include "game/level/TriggerController.h"

namespace game {

void TriggerController::DoSomeStuff(engine::Collider* /*other*/) {
  if (isMessaged) return;
  isMessaged = true;
  engine::Object* to = messageTo.Get();
  if (!to) return;
  if (typeOfTrigger == "Gate") to->SendMessage("OnStateOn", false);
  else if (typeOfTrigger == "ActivateAITrain") to->SendMessage("ActivateAITrain", false);
}

}  // namespace game
