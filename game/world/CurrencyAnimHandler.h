// Sits on the coin picture, so every flying copy has it: when its flight ends it has the coin
// paid and removes itself.
#pragma once
#include "engine/core/Component.h"

namespace game {

class CurrencyAnimHandler : public engine::Component {
  LR_COMPONENT(CurrencyAnimHandler)
 public:
  void CoinsFinishAnimation();

  LR_METHODS(LR_METHOD(CoinsFinishAnimation))
};

}  // namespace game
