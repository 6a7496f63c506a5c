// Driving from a keyboard: Up or W and Down or S move the throttle a step, Space holds the
// brake, H holds the horn, P or Escape pauses and resumes, Enter presses the main button of the
// page that is up (continue, retry, resume, drive). Driving keys act only while the control they
// stand for is on screen and usable, so a page that hides the controls also takes them away.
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
  engine::Ref<engine::Object> horn;
  engine::Ref<engine::Object> pausePage;
  engine::Ref<engine::Object> carriagePanel;

  void Update() override;
  void OnDisable() override;

 private:
  void PressMainButton();
  bool braking_ = false;
  bool horning_ = false;
};

}  // namespace game
