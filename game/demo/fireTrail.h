// The flames behind a boosting wheel: a particle system advanced on each physics step, so the
// flames keep pace with the wheel that carries them.
#pragma once
#include "engine/core/Component.h"

namespace game {

class fireTrail : public engine::Component {
  LR_COMPONENT(fireTrail)
 public:
  void FixedUpdate() override;
};

}  // namespace game
