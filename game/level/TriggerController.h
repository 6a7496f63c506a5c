// A trigger point beside the line: the first time the train is inside it, it wakes a level
// crossing ("Gate": the message "OnStateOn") or releases a computer-driven train
// ("ActivateAITrain").
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class TriggerController : public engine::Component {
  LR_COMPONENT(TriggerController)
 public:
  std::string typeOfTrigger;
  engine::Ref<engine::Object> messageTo;
  bool isMessaged = false;

  void DoSomeStuff(engine::Collider* other);
};

}  // namespace game
