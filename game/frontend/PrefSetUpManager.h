// Writes the save store's first-run defaults once per installation, at its creation in the
// first scene, so every later reader finds them. "FirstTime" above 0 means it has run.
#pragma once
#include "engine/core/Component.h"
#include "engine/os/OS.h"

namespace game {

class PrefSetUpManager : public engine::Component {
  LR_COMPONENT(PrefSetUpManager)
 public:
  engine::DateTime nextTime;

  void Awake() override;
  // The set-up itself; does nothing when "FirstTime" is above 0.
  void SetUpFirstRun();
};

}  // namespace game
