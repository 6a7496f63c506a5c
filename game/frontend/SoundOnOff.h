// The sound switch: a toggle button showing an on or off picture for the stored "Sound" switch
// ("On" or "Off"), which governs the effects (clicks, horn, crash, the throttle's lowering
// sound). Readers of the switch look it up when they play, so a flip needs nobody told.
#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {
struct Texture2D;
}

namespace game {

class SoundOnOff : public engine::Component {
  LR_COMPONENT(SoundOnOff)
 public:
  std::shared_ptr<engine::Texture2D> onTexture;
  std::shared_ptr<engine::Texture2D> OffTexture;

  void Awake() override;

  void FirstTimeSoundOn();
  void CheckSound();
  void SwitchSound();

  LR_METHODS(LR_METHOD(FirstTimeSoundOn), LR_METHOD(CheckSound), LR_METHOD(SwitchSound))

 private:
  void Show(const std::shared_ptr<engine::Texture2D>& picture);
};

}  // namespace game
