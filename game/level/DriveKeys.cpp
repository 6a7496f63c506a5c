#include "game/level/DriveKeys.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "game/level/GameManager.h"

namespace game {

using engine::Input;
using engine::KeyCode;

void DriveKeys::Update() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  engine::Slider* s = throttle.Get();
  if (s && s->IsActiveAndEnabled() && s->IsInteractable()) {
    if (Input::GetKeyDown(KeyCode::Up) || Input::GetKeyDown(KeyCode::W)) s->SetValue(s->Value() + 1);
    if (Input::GetKeyDown(KeyCode::Down) || Input::GetKeyDown(KeyCode::S)) s->SetValue(s->Value() - 1);
  }
  bool brakeUsable = brake && brake->ActiveInHierarchy();
  if (!braking_ && brakeUsable && Input::GetKeyDown(KeyCode::Space)) {
    braking_ = true;
    gm->StopButtonEnter();
  }
  // Let go of the brake when the key comes up, or when the button goes away while held.
  if (braking_ && (!Input::GetKey(KeyCode::Space) || !brakeUsable)) {
    braking_ = false;
    gm->StopButtonExit();
  }
}

void DriveKeys::OnDisable() {
  if (!braking_) return;
  braking_ = false;
  if (GameManager* gm = GameManager::instance.Get()) gm->StopButtonExit();
}

}  // namespace game
