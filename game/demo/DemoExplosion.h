// The demo's burst of snow and splinters: told where the blow landed, it throws a puff of
// particles away from that point and clears itself up a little later.
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class Object;
}

namespace game {

class DemoExplosion : public engine::Component {
  LR_COMPONENT(DemoExplosion)
 public:
  LR_METHODS(LR_METHOD_ARG(Explode, engine::Vec3))

  // Left on the ground where the blow landed (a puddle of melt), when set.
  engine::Ref<engine::Object> residue;
  int burst = 40;
  float push = 6;       // m/s away from the contact point
  float linger = 2.5f;  // seconds before the effect object goes
  bool exploded = false;
  engine::Vec3 contactPoint;

  void Explode(engine::Vec3 point);
  void Update() override;
};

}  // namespace game
