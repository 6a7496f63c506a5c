// A point a scene event can use to call the level off as a crash, once.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

class HelpPoint : public engine::Component {
  LR_COMPONENT(HelpPoint)
 public:
  std::string helpMsg;
  bool isMessaged = false;

  void SendMessageToHelp();

  LR_METHODS(LR_METHOD(SendMessageToHelp))
};

}  // namespace game
