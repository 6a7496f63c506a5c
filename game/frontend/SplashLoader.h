// The controller of the first scene: clears the return marker, stretches the splash picture over
// the whole screen and loads the menu four seconds after its first frame.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/GUITexture.h"

namespace game {

class SplashLoader : public engine::Component {
  LR_COMPONENT(SplashLoader)
 public:
  engine::Ref<engine::GUITexture> bg;

  void Start() override;
  engine::Routine LoadMenu();
};

}  // namespace game
