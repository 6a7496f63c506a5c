/*
 * Checks afresh on each call that both track references of a junction resolve, and logs a gap only
 * once.
 */
#include "game/level/ConnecterHandler.h"

#include "engine/core/Log.h"
#include "packages/track/TrackPiece.h"

namespace game {

bool ConnecterHandler::HasPieces() {
  if (currentTrack && NextconnectingTrack) return true;
  if (!missingLogged_) {
    missingLogged_ = true;
    engine::Log("LEVEL: [" + gameObject->name + "] junction without its track pieces; skipped");
  }
  return false;
}

}  // namespace game
