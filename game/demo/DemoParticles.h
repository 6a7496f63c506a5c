// A small particle system for the demo's snow, fire trails and bursts: particles live in world
// space, are emitted from a box around the object at a rate or in bursts, fall with gravity,
// grow or shrink and fade, and are drawn as camera-facing quads in one mesh on the object. It
// moves only when its owner advances it (Simulate), so the owner picks the clock.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class MeshRenderer;
struct Mesh;
}  // namespace engine

namespace game {

class DemoParticles : public engine::Component {
  LR_COMPONENT(DemoParticles)
 public:
  struct Particle {
    engine::Vec3 position, velocity;
    float age = 0, life = 1;
  };

  bool emitting = true;
  float rate = 20;              // particles per second while emitting
  float lifetime = 1;           // seconds
  engine::Vec3 emitBox;         // half size of the emission box, object axes
  engine::Vec3 startVelocity;   // object axes
  float spread = 0;             // random velocity added in every direction, m/s
  engine::Vec3 gravity;         // m/s^2, world
  float startSize = 0.3f, endSize = 0.1f;
  engine::Color startColor = engine::Color::White();
  engine::Color endColor = {1, 1, 1, 0};
  int maxParticles = 300;

  std::vector<Particle> particles;

  void Awake() override;
  void Emit(int count, engine::Vec3 extraVelocity = {});
  void Simulate(float dt);
  size_t Count() const { return particles.size(); }

 private:
  void Rebuild();
  std::shared_ptr<engine::Mesh> mesh_;
  float owed_ = 0;  // fractional particles carried to the next step
};

}  // namespace game
