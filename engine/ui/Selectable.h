// The base of widgets the player presses (buttons, sliders, toggles): the interactable switch and
// the colour tint that shows normal, highlighted (pointer over), pressed and disabled states. The
// tint goes to targetGraphic (the graphic on the same object when none is set) as its `tint`.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{245 / 255.f, 245 / 255.f, 245 / 255.f, 1};
  Color pressedColor{200 / 255.f, 200 / 255.f, 200 / 255.f, 1};
  Color disabledColor{200 / 255.f, 200 / 255.f, 200 / 255.f, 128 / 255.f};
  float colorMultiplier = 1;
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component {
 public:
  enum class Transition { None, ColorTint };

  Ref<Graphic> targetGraphic;
  ColorBlock colors;
  Transition transition = Transition::ColorTint;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable, and active and enabled.
  bool IsInteractable() const;

  SelectionState CurrentState() const;
  Color CurrentTint() const;
  bool IsPointerInside() const { return pointerInside_; }
  bool IsPointerDown() const { return pointerDown_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  void ApplyTint();
  Graphic* TargetGraphic() const;

 private:
  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

}  // namespace engine
