// The explosion effect: an object whose children are debris. Explode(point) throws every piece
// outward from the point (away from it, a little upward, tumbling, under gravity), starts one
// copy of the particle template at an offset from the point, and removes the effect and the
// particles after `cleanUpAfter` seconds. The pieces fly on their own small integration rather
// than on rigid bodies: an effect lives two seconds and must not cost a physics body per piece.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace effects {

class Exploder : public engine::Component {
  LR_COMPONENT(Exploder)
 public:
  engine::Ref<engine::Object> particleTemplate;
  float force = 6;           // m/s given to a piece at the blast point
  float upward = 2.5f;       // extra m/s straight up
  float gravity = 9.81f;
  float spin = 540;          // degrees per second at most
  engine::Vec3 particleOffset{0, 0.8f, 0};
  float cleanUpAfter = 2.5f;

  void Explode(engine::Vec3 point);
  void Update() override;

  bool Exploded() const { return exploded_; }
  // The copy of the particle template this blast made (null before it or without a template).
  engine::Object* Particles() const { return particles_.Get(); }

 private:
  struct Piece {
    engine::Ref<engine::Object> object;
    engine::Vec3 velocity;
    engine::Vec3 spinAxis;
    float spinSpeed = 0;
    engine::Vec3 startScale;
  };
  std::vector<Piece> pieces_;
  engine::Ref<engine::Object> particles_;
  bool exploded_ = false;
  double startedAt_ = 0;
};

// A one-shot burst of small glowing motes: at creation it makes `count` children that fly out at
// random from its centre, slow down, drift upward and fade. Copies of a template get a fresh
// burst each.
class ParticleBurst : public engine::Component {
  LR_COMPONENT(ParticleBurst)
 public:
  int count = 24;
  float speedMin = 1.5f, speedMax = 5;
  float lifetime = 1.2f;
  float size = 0.18f;
  float drag = 2.5f;     // per second
  float lift = 1.2f;     // m/s^2 upward
  engine::Color color{0.75f, 1.0f, 0.85f, 1};

  void Awake() override;
  void Update() override;
  size_t Alive() const;

 private:
  struct Mote {
    engine::Ref<engine::Object> object;
    engine::Vec3 velocity;
  };
  std::vector<Mote> motes_;
  double startedAt_ = 0;
};

}  // namespace effects
