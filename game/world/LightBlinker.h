// A blinking lamp: while its object is enabled, its own material shows `lightOn` for half a
// second in every second, starting half a second after it is enabled, and `lightOff` otherwise.
#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {
struct Texture2D;
}

namespace game {

class LightBlinker : public engine::Component {
  LR_COMPONENT(LightBlinker)
 public:
  std::shared_ptr<engine::Texture2D> lightOn;
  std::shared_ptr<engine::Texture2D> lightOff;
  engine::RoutineHandle lightRoutine;

  void OnEnable() override;
  void OnDisable() override;
  engine::Routine Blink();
};

}  // namespace game
