// A ghost. It lies hidden until its target (the train, or the guide's field in the ghost scene)
// comes within smelling range, climbs out of the ground, stalks the target and charges it in
// bursts when close. Touching the train costs health; a tap blows it up and pays a coin. From
// level 2 on the same object comes back hidden 5 s after it died.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Animator;
class Rigidbody;
class SphereCollider;
}  // namespace engine

namespace game {

class zombie : public engine::Component {
  LR_COMPONENT(zombie)
 public:
  engine::Ref<engine::Object> targetBrains;
  engine::Vec3 spawnerPos;
  float spawnAreaSize = 0;
  float smellDistance = 50;
  float exciteDistance = 10;
  engine::Ref<engine::Object> exploderObj;
  engine::Ref<engine::Object> particlesEmitter;
  engine::Ref<engine::Object> puddleObj;
  engine::Ref<engine::Rigidbody> rbody;
  engine::Ref<engine::Animator> anim;
  std::string behaviour = "hidden";
  float n = 0;
  float animSpeedGoal = 1;
  float energy = 0;
  float waitF = 0;
  engine::Quat startRot;
  engine::Ref<engine::Object> animObj;
  // The guide to tell when this ghost is tapped (the ghost scene's first ghost).
  engine::Ref<engine::Component> _tc;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnPointerDown(engine::PointerEventData& e) override;

  void walkTowardsTarget();
  void explode(engine::Vec3 point);
  void reset();
  // What a tap does, whichever way it arrives.
  void Tapped();

  LR_METHODS(LR_METHOD(reset), LR_METHOD(Tapped))

  // Every ghost that has woken and not yet been destroyed, in the order they woke: who looks
  // for ghosts (the autopilot) need not walk the whole scene to find them.
  static const std::vector<zombie*>& Awakened();

  zombie() = default;
  zombie(const zombie&) = default;
  ~zombie() override;
  void OnDestroy() override;

 private:
  void Forget();
  // In the awakened list; a copy is not (it joins when it wakes itself).
  struct Listed {
    bool on = false;
    Listed() = default;
    Listed(const Listed&) {}
    Listed& operator=(const Listed&) { return *this; }
  } listed_;
  engine::SphereCollider* Sphere() const;
  void Act(float dt);
};

}  // namespace game
