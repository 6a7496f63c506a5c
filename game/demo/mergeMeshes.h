// Turns a group of static props into one mesh and one collider at start: fewer things to draw
// and one shape for physics. Vertices are snapped to a 10 cm grid so parts that were meant to
// meet share their corners.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
struct Mesh;
}

namespace game {

class mergeMeshes : public engine::Component {
  LR_COMPONENT(mergeMeshes)
 public:
  const char* note = "Read/Write Enabled must be set to true on the import settings of each mesh";

  std::shared_ptr<engine::Mesh> merged;

  void Start() override;

  // The nearest multiple of 0.1; halfway values go to the even multiple.
  static float Snap(float v);
};

}  // namespace game
