// Feeds a finger's drag over a touch area to the rotation controller on the same object, so a
// display model turns under the finger.
#pragma once
#include "engine/core/Component.h"
#include "game/world/RotationController.h"
#include "packages/touch/TouchArea.h"

namespace game {

class InputControllerMobile : public engine::Component {
  LR_COMPONENT(InputControllerMobile)
 public:
  engine::Ref<RotationController> RController;
  engine::Ref<touch::TouchArea> touchAim;
  engine::Ref<touch::TouchArea> touchShoot;
  float TouchSensMult = 0.05f;

  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace game
