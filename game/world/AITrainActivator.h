// A computer-driven train waiting on its own track. "ActivateAITrain" from a trigger point
// releases its carts (their bodies stop being kinematic, so the track package starts them
// rolling) and lights its lamps for `trainTime` seconds.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

class AITrainActivator : public engine::Component {
  LR_COMPONENT(AITrainActivator)
 public:
  std::vector<engine::Ref<engine::Rigidbody>> allTrackCarts;
  std::vector<engine::Ref<engine::Object>> lightOn;
  std::vector<engine::Ref<engine::Object>> lightOff;
  float trainTime = 8;

  void ActivateAITrain();
  engine::Routine Signal();

  LR_METHODS(LR_METHOD(ActivateAITrain))
};

}  // namespace game
