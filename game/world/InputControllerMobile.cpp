#include "game/world/InputControllerMobile.h"

namespace game {

void InputControllerMobile::Awake() { RController = GetComponent<RotationController>(); }

// The desktop and the phone both run at the display's pace; there is no frame-rate request to
// make, so the first frame has nothing to do beyond what creation did.
void InputControllerMobile::Start() {}

void InputControllerMobile::Update() {
  engine::Vec2 d{0, 0};
  if (touchAim) d = touchAim->GetTouchDirection(true);
  // Polled as on the phone; only the aim area turns the model.
  if (touchShoot) (void)touchShoot->GetMultiTouchDirection(true);
  if (RController) RController->Aim(engine::Vec2{d.x, -d.y} * TouchSensMult);
}

}  // namespace game
