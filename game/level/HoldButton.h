// A button that acts while it is held: onPress when the finger goes down on it, onRelease when
// it comes up (wherever it is by then), for the brake and other controls that work only while
// pressed.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Event.h"

namespace game {

class HoldButton : public engine::Component {
  LR_COMPONENT(HoldButton)
 public:
  engine::Event<> onPress;
  engine::Event<> onRelease;

  void OnPointerDown(engine::PointerEventData&) override { onPress.Invoke(); }
  void OnPointerUp(engine::PointerEventData&) override { onRelease.Invoke(); }
};

}  // namespace game
