// A slider: a value between minValue and maxValue (whole numbers only when wholeNumbers is set)
// shown by a fill rectangle and a handle, and set by pressing or dragging. onValueChanged fires on
// every change, whether it comes from the pointer or from code (SetValue, or a new minimum or
// maximum that clamps the value); it does not fire when the value stays the same, and
// SetValueWithoutNotify never fires it. Whole-number values round half to even.
//
// The pointer maps to a value across the handle's parent rectangle (the handle's travel), or the
// fill's parent, or the slider's own rectangle when neither is set. Pressing on the handle keeps
// the grab offset, so the handle does not jump under the finger.
#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
  LR_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  bool WholeNumbers() const { return whole_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  float Value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // 0..1 across the range (0 when the range is empty).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  // The screen point that stands for this value on the slider's travel; false if the slider has
  // no usable rectangle.
  bool ScreenPointForValue(float v, Vec2& out);
  // Moves the fill and the handle to show the value (done on every change).
  void UpdateVisuals();

  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  float ClampRound(float v) const;
  RectTransform* TravelRect() const;
  bool Horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
  bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  void UpdateFromPointer(Vec2 screen);
  bool MayDrag(const PointerEventData& e) const { return e.button == 0 && IsInteractable(); }

  float min_ = 0;
  float max_ = 1;
  bool whole_ = false;
  float value_ = 0;
  Vec2 grabOffset_;  // screen pixels from the handle's centre to where it was grabbed
};

}  // namespace engine
