// A push button: onClick fires when a press and its release both land on the button (or on
// its children) while it is interactable.
#pragma once
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
  LR_COMPONENT(Button)
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
