// One button of the classic menu's level page: shows the lock or the level number and the
// stars recorded for the level, and tells the menu which level was chosen.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class LevelButton : public engine::Component {
  LR_COMPONENT(LevelButton)
 public:
  LR_METHODS(LR_METHOD(CheckLocks), LR_METHOD(OnPlay))

  int levelNo = 0;
  engine::Ref<engine::Text> levelNoText;
  engine::Ref<engine::Object> lockObj;
  engine::Ref<engine::Object> playObj;
  std::vector<engine::Ref<engine::Object>> stars;

  void Start() override;
  void CheckLocks();
  void OnPlay();
  void OnClick() {}
};

// Calls a function when its object is tapped: what LevelButton puts on its tap areas.
class TapButton : public engine::Component {
  LR_COMPONENT(TapButton)
 public:
  engine::Ref<LevelButton> owner;
  void OnPointerClick(engine::PointerEventData&) override {
    if (owner) owner->OnPlay();
  }
};

}  // namespace game
