// A breakable prop (a crate, a fence post): whatever touches it turns it into its explosion
// effect, blown from the point between the two.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class Collider;
class Object;
struct Collision;
}  // namespace engine

namespace game {

class swapToExploder : public engine::Component {
  LR_COMPONENT(swapToExploder)
 public:
  engine::Ref<engine::Object> exploderObj;
  bool swapped = false;

  void OnTriggerEnter(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& c) override;
  void Swap(engine::Object* other);
};

}  // namespace game
