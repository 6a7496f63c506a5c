// A level crossing with lamps and road traffic. Told "OnStateOn" by a trigger point, it closes
// the line for `delayTime` seconds: the obstacle (the crossing's crash point) stands on the line,
// the red lamps are lit, the barriers get "Out", and the road vehicle drives across towards
// `endPoint`. Then it opens: obstacle gone, green lamps, "In". A crash here sends "StopIt",
// which freezes the vehicle where it is.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

namespace game {

class RailWayGate : public engine::Component {
  LR_COMPONENT(RailWayGate)
 public:
  enum class CurrentState { on = 0, off = 1, none = 2 };

  CurrentState railwayState = CurrentState::on;
  engine::Ref<engine::Object> obstacle;
  float delayTime = 8;
  std::vector<engine::Ref<engine::Animator>> allSupportingAnimator;
  engine::Ref<engine::Object> endPoint;
  engine::RoutineHandle moveRoutine;
  std::vector<engine::Ref<engine::Object>> lightRed;
  std::vector<engine::Ref<engine::Object>> lightGreen;
  engine::Ref<engine::Object> objToMove;

  void Start() override;
  void OnStateOn();
  void OnStateOff();
  void CheckState();
  void StopIt();
  void ChangeStateBy() { OnStateOff(); }
  // The road vehicle's drive: 5 units a second along its own forward axis until it is within
  // 2 units of the end point.
  engine::Routine MoveObject();

  LR_METHODS(LR_METHOD(OnStateOn), LR_METHOD(OnStateOff), LR_METHOD(CheckState), LR_METHOD(StopIt),
             LR_METHOD(ChangeStateBy))
};

}  // namespace game
