/*
 * Reports the end of a coin's flight to SpawnerManager, then destroys its own object, manager or
 * not.
 */
#include "game/world/CurrencyAnimHandler.h"

#include "engine/core/Engine.h"
#include "game/world/SpawnerManager.h"

namespace game {

void CurrencyAnimHandler::CoinsFinishAnimation() {
  if (SpawnerManager::instance) SpawnerManager::instance->CoinsFinishAnimation();
  engine::Destroy(gameObject);
}

}  // namespace game
