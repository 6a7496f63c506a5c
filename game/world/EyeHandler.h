// Makes a face blink: the half-closed lid, then the closed one, then open eyes for five seconds.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class EyeHandler : public engine::Component {
  LR_COMPONENT(EyeHandler)
 public:
  engine::Ref<engine::Object> eyeFull;
  engine::Ref<engine::Object> eyeHalf;

  void OnEnable() override;
  engine::Routine Blink();
};

}  // namespace game
