/*
 * Reports a crash to the level controller on the first call only; the flag is spent even when no
 * controller exists.
 */
#include "game/level/HelpPoint.h"

#include "engine/core/Log.h"
#include "game/level/GameManager.h"

namespace game {

void HelpPoint::SendMessageToHelp() {
  if (isMessaged) return;
  isMessaged = true;
  engine::Log("Sending message to help");
  if (GameManager* gm = GameManager::instance.Get()) gm->LevelFailedByCrash();
}

}  // namespace game
