// A snowman beside the demo roads: it pops up when the car comes near and is on screen, ducks
// back when the car is gone, always turns to watch it, and bursts when the car runs into it,
// to stand again (hidden) five seconds later.
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class Animator;
class Collider;
class MeshRenderer;
class Object;
struct Collision;
}  // namespace engine

namespace game {

class snowman : public engine::Component {
  LR_COMPONENT(snowman)
 public:
  LR_METHODS(LR_METHOD(comeBack))

  float seeDistance = 60;
  engine::Ref<engine::Object> targetObj;
  engine::Ref<engine::Object> exploderObj;

  bool hidden = true;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::MeshRenderer> rend;
  float popScale = 0;  // 0 ducked into the snow, 1 standing; eases with the "hidden" parameter

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& c) override;

  // Hit by the vehicle: burst, and stand again in 5 s.
  void Smash(engine::Object* other);
  void comeBack();

 private:
  void Show();
  void Hide();
};

}  // namespace game
