// An on/off switch: a click flips isOn, the check graphic is enabled while on, and
// onValueChanged fires with the new state (also when code changes it through SetIsOn).
#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
  LR_COMPONENT(Toggle)
 public:
  Ref<Graphic> graphic;  // the check mark
  Event<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  void OnEnable() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void Set(bool on, bool notify);
  void ShowGraphic();

  bool isOn_ = true;
};

}  // namespace engine
