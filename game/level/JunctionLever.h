// The junction lever's feel: a spring lever that rests in the middle. Left/A and Right/D push it
// to the full side while held; a finger or the mouse drags it, and it springs back to the
// middle when let go.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class Slider;
}

namespace game {

class JunctionLever : public engine::Component {
  LR_COMPONENT(JunctionLever)
 public:
  engine::Ref<engine::Slider> lever;

  void Update() override;
  void OnPointerDown(engine::PointerEventData&) override { held_ = true; }
  void OnPointerUp(engine::PointerEventData&) override;
  void OnDisable() override;

 private:
  bool held_ = false;
  int keySide_ = 0;
};

}  // namespace game
