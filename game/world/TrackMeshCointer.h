// The two meshes one track piece gets back from the track loader.
#pragma once
#include <memory>

#include "engine/render/Mesh.h"

namespace game {

struct TrackMeshCointer {
  std::shared_ptr<engine::Mesh> railMesh;
  std::shared_ptr<engine::Mesh> tieMesh;

  TrackMeshCointer(std::shared_ptr<engine::Mesh> rail, std::shared_ptr<engine::Mesh> tie)
      : railMesh(std::move(rail)), tieMesh(std::move(tie)) {}
  void SetMesh(std::shared_ptr<engine::Mesh> rail, std::shared_ptr<engine::Mesh> tie) {
    railMesh = std::move(rail);
    tieMesh = std::move(tie);
  }
};

}  // namespace game
