#include "game/world/TracksLoader.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "packages/track/TrackPiece.h"

using namespace engine;

namespace game {

void TracksLoader::GetTracksMesh(Object* root) {
  allTracks.clear();
  currentCointainer.clear();
  if (!root) return;
  for (track::TrackPiece* p : root->GetComponentsInChildren<track::TrackPiece>(true)) {
    allTracks.emplace_back(p);
    if (p->railMesh && p->tieMesh) currentCointainer.emplace_back(p->railMesh, p->tieMesh);
  }
}

void TracksLoader::StripAll() {
  for (auto& t : allTracks) {
    if (!t) continue;
    t->SetRailMesh(nullptr);
    t->SetTieMesh(nullptr);
  }
}

void TracksLoader::OnEnable() { StripAll(); }
void TracksLoader::OnDisable() { StripAll(); }

void TracksLoader::Start() { StartCoroutine(LoadTracks()); }

Routine TracksLoader::LoadTracks() {
  // An empty list is a line that nothing draws (a headless run): there is nothing to give back.
  // A list that is short but not empty means some pieces lacked a mesh at preparation.
  if (!currentCointainer.empty() && currentCointainer.size() < allTracks.size())
    Log(fmt::format("TRACKS: [{}] {} pieces but meshes for {}; the pieces past the list stay bare",
                    gameObject->name, allTracks.size(), currentCointainer.size()));
  for (size_t i = 0; i < allTracks.size(); ++i) {
    // A shorter list than the pieces (a piece was missing a mesh at preparation) would read past
    // its end; the remaining pieces are left bare instead.
    if (i >= currentCointainer.size()) break;
    if (track::TrackPiece* p = allTracks[i].Get()) {
      p->SetTieMesh(currentCointainer[i].tieMesh);
      p->SetRailMesh(currentCointainer[i].railMesh);
      p->UpdateTracks();
    }
    loaded_ = i + 1;
    co_await WaitForSeconds(0.01);
  }
}

}  // namespace game
