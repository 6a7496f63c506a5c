// The train's own trigger volume: what the train meets along the line (signs, messages,
// junctions, the destination and crash points) is a marker on a trigger volume, and this
// component turns those contacts into calls on the level controller.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class Slider;
}

namespace game {

class TurnerHandler : public engine::Component {
  LR_COMPONENT(TurnerHandler)
 public:
  double startTime = 0;  // when the train last entered or left a destination volume
  engine::Ref<engine::Slider> turnnerSlider;  // the junction lever
  engine::Ref<engine::Slider> speedSlider;    // the throttle
  bool isconnected = false;
  bool isStayMOre = false;

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
