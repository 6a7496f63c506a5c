/*
 * Turns pointer events and the interactable switch into a tint on one graphic. Handlers only
 * record flags; CurrentState ranks them, CurrentTint picks the colour and ApplyTint writes it, so
 * a flag change shows only once ApplyTint runs.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Object.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  // Otherwise switching back on could show Pressed from the old press; pointerInside_ stays, so
  // Highlighted can return at once.
  if (!on) pointerDown_ = false;
  ApplyTint();
}

bool Selectable::IsInteractable() const { return interactable_ && IsActiveAndEnabled(); }

SelectionState Selectable::CurrentState() const {
  // The look follows the switch alone: a disabled component shows its normal colours.
  if (!interactable_) return SelectionState::Disabled;
  // A held press dragged outside shows Normal, and Pressed again on re-entry, because leaving
  // keeps pointerDown_.
  if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
  if (transition != Transition::ColorTint) return Color::White();
  Color c;
  switch (CurrentState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  float m = colors.colorMultiplier;
  // Alpha is scaled too: with multiplier 2, the default disabled alpha 128/255 gives about 1.004,
  // clamped to 1.
  return {Clamp01(c.r * m), Clamp01(c.g * m), Clamp01(c.b * m), Clamp01(c.a * m)};
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::ApplyTint() {
  if (Graphic* g = TargetGraphic()) g->tint = CurrentTint();
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
  pointerInside_ = false;
  pointerDown_ = false;
  ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  pointerDown_ = true;
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  // Unlike the press, the release ignores IsInteractable, so pointerDown_ cannot stick.
  if (e.button != 0) return;
  pointerDown_ = false;
  ApplyTint();
}

}  // namespace engine
