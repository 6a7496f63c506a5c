/*
 * Polls the keys each frame and takes pointer release as an event, writing both to the same
 * slider.
 */
#include "game/level/JunctionLever.h"

#include "engine/input/Input.h"
#include "engine/ui/Slider.h"

namespace game {

using engine::Input;
using engine::KeyCode;

void JunctionLever::Update() {
  engine::Slider* s = lever.Get();
  if (!s) return;
  bool left = Input::GetKey(KeyCode::Left) || Input::GetKey(KeyCode::A);
  bool right = Input::GetKey(KeyCode::Right) || Input::GetKey(KeyCode::D);
  // Both directions held together cancel to 0, the same as neither.
  int side = right && !left ? 1 : left && !right ? -1 : 0;
  if (side != 0) {
    if (s->Value() != static_cast<float>(side)) s->SetValue(static_cast<float>(side));
  } else if (keySide_ != 0 && !held_) {
    s->SetValue(0);
  }
  // Keeping the last side limits the reset to the frame after the keys are let go, so it does not
  // fight a drag.
  keySide_ = side;
}

void JunctionLever::OnPointerUp(engine::PointerEventData&) {
  held_ = false;
  if (engine::Slider* s = lever.Get()) s->SetValue(0);
}

void JunctionLever::OnDisable() {
  held_ = false;
  keySide_ = 0;
  if (engine::Slider* s = lever.Get()) s->SetValue(0);
}

}  // namespace game
