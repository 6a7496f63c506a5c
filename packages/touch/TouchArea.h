// The touch-area reader the display models turn with: a rectangle of the screen watched for
// one finger (or the mouse). While a press that began inside the rectangle is held, the drag
// direction is how far the pointer moved since the previous frame, in screen pixels with y
// measured downwards from the top of the screen (the phone's touch convention); otherwise it is
// zero. The smoothed form averages with the previous frame's value, so one jerky frame does not
// jolt the model. The multi-touch form does the same for whichever finger is dragging.
//
// A press that begins on an interface widget does not count: browsing buttons sit over the
// models and pressing them must not turn anything.
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/ui_types.h"

namespace touch {

class TouchArea : public engine::Component {
  LR_COMPONENT(TouchArea)
 public:
  // The watched part of the screen as fractions (0..1, origin bottom-left).
  engine::Rect area{0, 0, 1, 1};

  // Movement of the single pointer this frame; smoothed averages with the previous value.
  engine::Vec2 GetTouchDirection(bool smoothed = true) const { return smoothed ? smooth_ : raw_; }
  // The same for any finger (the first that moves this frame).
  engine::Vec2 GetMultiTouchDirection(bool smoothed = true) const {
    return smoothed ? multiSmooth_ : multiRaw_;
  }
  bool IsPressed() const { return pressed_; }

  void Update() override;
  void OnDisable() override;

  // Whether a screen point (pixels, origin bottom-left) is inside the watched rectangle.
  bool Contains(engine::Vec2 screen) const;

 private:
  bool pressed_ = false;
  engine::Vec2 last_;
  engine::Vec2 raw_, smooth_;
  engine::Vec2 multiRaw_, multiSmooth_;
};

}  // namespace touch
