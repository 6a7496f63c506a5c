/*
 * Turns pointer positions and values set by code into one clamped number, and shows it through a
 * fill and the anchors of a handle. Value changes pass through Set, which clamps, stores, redraws
 * and then notifies. On the pointer path, OnPointerDown fixes the grab offset, and
 * UpdateFromPointer, also called by OnDrag, maps the position along TravelRect to a fraction of
 * the range.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace engine {

float Slider::ClampRound(float v) const {
  // NaN would slip through both comparisons below and never equal value_, so Set would treat every
  // repeat as a change.
  if (std::isnan(v)) v = min_;
  // Minimum first: with a minimum above the maximum (a content slip) the minimum wins.
  if (v < min_) v = min_;
  else if (v > max_) v = max_;
  if (whole_) v = std::nearbyint(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float nv = ClampRound(v);
  if (nv == value_) return;
  // Stored and drawn before the event, so a listener that reads the slider sees the new state.
  value_ = nv;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  if (v == min_) return;
  min_ = v;
  Set(value_, true);
  // Set returns early when the value survives the new limit, yet its place moves: 5 in 0..10 sits
  // at 0.5, but at 0.375 once the minimum is 2.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (v == max_) return;
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  if (on == whole_) return;
  whole_ = on;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::NormalizedValue() const {
  if (min_ == max_) return 0;
  return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) { SetValue(Lerp(min_, max_, Clamp01(t))); }

void Slider::UpdateVisuals() {
  float n = NormalizedValue();
  int axis = Horizontal() ? 0 : 1;
  auto setAxis = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (RectTransform* fill = fillRect.Get()) {
    Image* img = fill->GetComponent<Image>();
    if (img && img->type == Image::Type::Filled) {
      img->SetFillAmount(n);
    } else {
      Vec2 aMin{0, 0}, aMax{1, 1};
      // Reversed at n = 0.25, the fill spans anchors 0.75 to 1.
      if (Reversed()) setAxis(aMin, 1 - n);
      else setAxis(aMax, n);
      fill->anchorMin = aMin;
      fill->anchorMax = aMax;
    }
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 aMin{0, 0}, aMax{1, 1};
    float at = Reversed() ? 1 - n : n;
    setAxis(aMin, at);
    setAxis(aMax, at);
    handle->anchorMin = aMin;
    handle->anchorMax = aMax;
  }
}

RectTransform* Slider::TravelRect() const {
  for (RectTransform* part : {handleRect.Get(), fillRect.Get()})
    if (part && part->gameObject && part->gameObject->Parent())
      if (auto* travel = part->gameObject->Parent()->GetComponent<RectTransform>()) return travel;
  return GetComponent<RectTransform>();
}

bool Slider::ScreenPointForValue(float v, Vec2& out) {
  RectTransform* travel = TravelRect();
  if (!travel) return false;
  Rect r = travel->LocalRect();
  if (r.width <= 0 || r.height <= 0) return false;
  // The inverse of UpdateFromPointer: 2.5 in 0..10 gives 0.25, or 0.75 when reversed.
  float t = min_ == max_ ? 0 : Clamp01((ClampRound(v) - min_) / (max_ - min_));
  if (Reversed()) t = 1 - t;
  Vec2 local = r.Center();
  if (Horizontal()) local.x = r.XMin() + t * r.width;
  else local.y = r.YMin() + t * r.height;
  out = travel->LocalPointToScreen(local);
  return true;
}

void Slider::UpdateFromPointer(Vec2 screen) {
  RectTransform* travel = TravelRect();
  if (!travel) return;
  Vec2 local;
  if (!travel->ScreenPointToLocalPoint(screen - grabOffset_, local)) return;
  Rect r = travel->LocalRect();
  float span = Horizontal() ? r.width : r.height;
  if (span <= 0) return;
  float t = Clamp01(((Horizontal() ? local.x - r.XMin() : local.y - r.YMin())) / span);
  SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!MayDrag(e)) return;
  // The handle follows the finger from the first movement, without the drag threshold.
  e.useDragThreshold = false;
  // Clears the offset of an earlier grab, so a press off the handle maps the pointer itself.
  grabOffset_ = {0, 0};
  RectTransform* handle = handleRect.Get();
  if (handle && handle->gameObject && handle->gameObject->ActiveInHierarchy() &&
      handle->ContainsScreenPoint(e.position)) {
    // UpdateFromPointer subtracts this, so drags track the handle's centre; returning here leaves
    // the value unchanged by the press alone.
    grabOffset_ = e.position - handle->ScreenCenter();
    return;
  }
  UpdateFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!MayDrag(e)) return;
  UpdateFromPointer(e.position);
}

}  // namespace engine
