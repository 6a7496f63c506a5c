// The music switch: a toggle button showing an on or off picture for the stored "Music" switch
// ("On" or "Off"), which governs the background music and the train's running sound. Pressing it
// flips the switch, and the menu controller applies the new state to its music at once.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/Event.h"

namespace engine {
struct Texture2D;
}

namespace game {

class MusicOnOff : public engine::Component {
  LR_COMPONENT(MusicOnOff)
 public:
  std::shared_ptr<engine::Texture2D> onTexture;
  std::shared_ptr<engine::Texture2D> OffTexture;

  // Raised by every music check so the menu controller turns its music up or down at once. The
  // menu binds a listener it owns, so a menu that is gone is never called.
  static engine::Event<> onMusicChecked;

  void Awake() override;

  void FirstTimeMusicOn();
  void CheckMusic();
  void SwitchMusic();

  LR_METHODS(LR_METHOD(FirstTimeMusicOn), LR_METHOD(CheckMusic), LR_METHOD(SwitchMusic))

 private:
  void Show(const std::shared_ptr<engine::Texture2D>& picture);
};

}  // namespace game
