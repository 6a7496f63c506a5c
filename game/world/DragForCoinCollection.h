// Keeps its interface object under the finger (or the mouse) every frame.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class Canvas;
}

namespace game {

class DragForCoinCollection : public engine::Component {
  LR_COMPONENT(DragForCoinCollection)
 public:
  engine::Ref<engine::Canvas> myCanvas;

  void Update() override;
};

}  // namespace game
