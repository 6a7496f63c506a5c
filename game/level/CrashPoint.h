// A crash point: an obstacle on the line (a dead end's buffer, a crossing's barrier) or a volume
// in front of one. The first contact by the player's train fails the level; a crossing it
// guards is told to stop its moving traffic.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class RailWayGate;
class RailWayGateTrain;
class TurnerHandler;

class CrashPoint : public engine::Component {
  LR_COMPONENT(CrashPoint)
 public:
  bool isMessaged = false;
  bool isRailWayGate = false;
  engine::Ref<engine::Component> gate;       // the crossing's RailWayGate, if any
  engine::Ref<engine::Component> gateTrain;  // the crossing's RailWayGateTrain, if any
  bool isInAI = false;
  std::vector<engine::Ref<TurnerHandler>> listOfTurnerHandlerToIgnore;

  void DoCrash();
  bool CanIgnoreTurner(TurnerHandler* tn);

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
