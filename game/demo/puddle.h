// The wet patch a burst monster leaves: it spreads from a fifth of its size, stops being a
// trigger after a moment, and is cleared away after a few seconds (at once when nobody sees
// it). Wheels that roll through it leave a tyre trail.
#pragma once
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {
class Collider;
}

namespace game {

class puddle : public engine::Component {
  LR_COMPONENT(puddle)
 public:
  LR_METHODS(LR_METHOD(disableCollider), LR_METHOD(cleanUp))

  engine::Material tireTrailMat;
  bool cleaning = false;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void disableCollider();
  void cleanUp();
};

}  // namespace game
