// A message panel: a pop-up with one text widget, `msg`, for success messages.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class MessageTextHandler : public engine::Component {
  LR_COMPONENT(MessageTextHandler)
 public:
  engine::Ref<engine::Text> msg;

  // Shows the panel with this text.
  void Show(const std::string& text) {
    if (msg) msg->text = text;
    gameObject->SetActive(true);
  }
};

}  // namespace game
