// Falling snow around the camera: a particle system advanced on each physics step.
#pragma once
#include "engine/core/Component.h"

namespace game {

class snowFlakes : public engine::Component {
  LR_COMPONENT(snowFlakes)
 public:
  void FixedUpdate() override;
};

}  // namespace game
