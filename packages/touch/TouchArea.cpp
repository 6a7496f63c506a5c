/*
 * Turns pointer and finger movement into the per-frame drag vectors the getters return. Whether a
 * drag counts is settled when the button goes down, so it carries on after the pointer leaves the
 * rectangle.
 */
#include "packages/touch/TouchArea.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

using engine::Input;
using engine::Vec2;

namespace touch {

bool TouchArea::Contains(Vec2 screen) const {
  Vec2 size = engine::Canvas::ScreenSize();
  float fx = screen.x / size.x, fy = screen.y / size.y;
  return fx >= area.x && fx <= area.x + area.width && fy >= area.y && fy <= area.y + area.height;
}

void TouchArea::Update() {
  Vec2 pos = Input::MousePosition();
  if (Input::GetMouseButtonDown(0)) {
    engine::EventSystem* es = engine::EventSystem::Current();
    bool overWidget = es && es->IsPointerOverUI();
    pressed_ = Contains(pos) && !overWidget;
    // Starting from the press position makes the first frame's movement zero.
    last_ = pos;
  } else if (!Input::GetMouseButton(0)) {
    pressed_ = false;
  }
  Vec2 now{0, 0};
  if (pressed_) {
    // The reader's y grows downwards, the engine's upwards.
    now = {pos.x - last_.x, -(pos.y - last_.y)};
    last_ = pos;
  }
  raw_ = now;
  // A single movement of 8 reads 4, then 2, then 1 on the following still frames, so motion fades
  // out after a release.
  smooth_ = (smooth_ + now) * 0.5f;

  Vec2 multi{0, 0};
  for (const engine::Touch& t : Input::Touches()) {
    if (t.phase != engine::TouchPhase::Moved || !Contains(t.position)) continue;
    multi = {t.deltaPosition.x, -t.deltaPosition.y};
    break;
  }
  multiRaw_ = multi;
  multiSmooth_ = (multiSmooth_ + multi) * 0.5f;
}

void TouchArea::OnDisable() {
  pressed_ = false;
  raw_ = smooth_ = multiRaw_ = multiSmooth_ = {0, 0};
}

}  // namespace touch
