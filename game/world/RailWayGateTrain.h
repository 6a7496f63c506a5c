// A crossing without lamps or road traffic: it closes the line for `delayTime` seconds from the
// start of the level, and again whenever a trigger point sends "OnStateOn".
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

namespace game {

class RailWayGateTrain : public engine::Component {
  LR_COMPONENT(RailWayGateTrain)
 public:
  enum class CurrentState { on = 0, off = 1, none = 2 };

  CurrentState railwayState = CurrentState::on;
  engine::Ref<engine::Object> obstacle;
  float delayTime = 8;
  std::vector<engine::Ref<engine::Animator>> allSupportingAnimator;

  void Start() override { OnStateOn(); }
  void OnStateOn();
  void OnStateOff();
  void CheckState();
  void ChangeStateBy() { OnStateOff(); }

  LR_METHODS(LR_METHOD(OnStateOn), LR_METHOD(OnStateOff), LR_METHOD(CheckState), LR_METHOD(ChangeStateBy))
};

}  // namespace game
