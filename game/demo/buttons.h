// The demo's two on-screen buttons: next scene (walking the demo's three scenes in turn) and
// quit.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

class buttons : public engine::Component {
  LR_COMPONENT(buttons)
 public:
  LR_METHODS(LR_METHOD(pressNextLevel), LR_METHOD(pressExit))

  // The index of the demo scene shown last; the first press from the first scene goes on to
  // the second.
  static int levelN;
  static constexpr int kLastLevel = 2;
  // Scene index to scene name.
  static std::string SceneName(int index) { return "Demo" + std::to_string(index + 1); }

  void pressNextLevel();
  void pressExit();
};

}  // namespace game
