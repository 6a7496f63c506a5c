// Writes the save store's first-run defaults once per installation, at its creation in the
// first scene, so every later reader finds them. "FirstTime" above 0 means it has run.
#pragma once
#include <span>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/os/OS.h"

namespace game {

class PrefSetUpManager : public engine::Component {
  LR_COMPONENT(PrefSetUpManager)
 public:
  // One default: an integer, a text, the set-up's instant, or a fresh clock reading plus hours.
  struct Default {
    enum class Kind { Int, Text, Now, NowPlusHours };
    std::string_view key;
    Kind kind;
    int number = 0;             // the integer, or the hours
    std::string_view text = {};  // the text
  };
  // The defaults in the order they are written.
  static std::span<const Default> Defaults();

  engine::DateTime nextTime;

  void Awake() override;
  // The set-up itself; does nothing when "FirstTime" is above 0.
  void SetUpFirstRun();
};

}  // namespace game
