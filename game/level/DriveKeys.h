// Driving from a keyboard: Up or W and Down or S move the throttle a step, Space holds the
// brake. Keys act only while the control they stand for is on screen and usable, so a page
// that hides the controls also takes the keys away.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class Object;
class Slider;
}  // namespace engine

namespace game {

class DriveKeys : public engine::Component {
  LR_COMPONENT(DriveKeys)
 public:
  engine::Ref<engine::Slider> throttle;
  engine::Ref<engine::Object> brake;

  void Update() override;
  void OnDisable() override;

 private:
  bool braking_ = false;
};

}  // namespace game
