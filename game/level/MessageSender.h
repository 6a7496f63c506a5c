// A message beside the line: when the train enters its volume, its text goes to the message
// line, and its kind and value may start a task or an action (camera view, hints).
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

class MessageSender : public engine::Component {
  LR_COMPONENT(MessageSender)
 public:
  std::string message;
  std::string typeOfMsg;
  int taskValue = 0;
};

}  // namespace game
