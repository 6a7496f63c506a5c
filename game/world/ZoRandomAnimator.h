// Scenery that comes alive by chance: at creation, one time in two, the object's animator is
// switched on. It never switches one off.
#pragma once
#include "engine/core/Component.h"

namespace game {

class ZoRandomAnimator : public engine::Component {
  LR_COMPONENT(ZoRandomAnimator)
 public:
  void Awake() override;
};

}  // namespace game
