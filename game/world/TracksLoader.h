// Spreads the cost of building a line's rails and ties over the first frames of a level: while
// enabled or disabled the pieces carry no meshes; on its first frame it hands them back one piece
// per 0.01-s wait and has each piece rebuilt. The cart never waits for it: riding the line needs
// the pieces' curves, not their drawn rails.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/world/TrackMeshCointer.h"

namespace track {
class TrackPiece;
}

namespace game {

class TracksLoader : public engine::Component {
  LR_COMPONENT(TracksLoader)
 public:
  std::vector<engine::Ref<track::TrackPiece>> allTracks;
  std::vector<TrackMeshCointer> currentCointainer;

  // Preparation: every piece under root (root included, in hierarchy order) into allTracks, and
  // the meshes of every piece that has both into currentCointainer.
  void GetTracksMesh(engine::Object* root);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  engine::Routine LoadTracks();
  // Pieces given back so far.
  size_t Loaded() const { return loaded_; }

 private:
  void StripAll();
  size_t loaded_ = 0;
};

}  // namespace game
