// A boost pad on the road: the wheel that rolls onto it starts the vehicle's boost and hands
// the pad's two fire trails to the back wheels.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class Collider;
class Object;
}  // namespace engine

namespace game {

class speedboost : public engine::Component {
  LR_COMPONENT(speedboost)
 public:
  engine::Ref<engine::Object> fireTrailL;
  engine::Ref<engine::Object> fireTrailR;

  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
