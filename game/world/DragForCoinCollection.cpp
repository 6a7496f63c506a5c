/*
 * Moves its object each frame to the pointer position that SpawnerManager works out for myCanvas.
 */
#include "game/world/DragForCoinCollection.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "game/world/SpawnerManager.h"

namespace game {

void DragForCoinCollection::Update() { gameObject->SetPosition(SpawnerManager::PointerOnCanvas(myCanvas.Get())); }

}  // namespace game
