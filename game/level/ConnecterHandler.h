// A junction's zone beside the line. By default the piece before the junction leads onto a dead
// end guarded by a crash point; the train's trigger connects the other branch when the junction
// lever is pushed fully to `direction`'s side while the train is inside this zone.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace track {
class TrackPiece;
}

namespace game {

class ConnecterHandler : public engine::Component {
  LR_COMPONENT(ConnecterHandler)
 public:
  int direction = 1;  // 1 (lever right) or -1 (lever left)
  engine::Ref<track::TrackPiece> NextconnectingTrack;
  engine::Ref<track::TrackPiece> currentTrack;
  engine::Ref<track::TrackPiece> alreadyConnectedTrack;
  engine::Ref<engine::Object> crashObj;

  // Whether the pieces a switch needs are set; a junction without them is named in the log
  // once and never switches.
  bool HasPieces();

 private:
  bool missingLogged_ = false;
};

}  // namespace game
