#include "game/frontend/SoundOnOff.h"

#include "engine/core/Object.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"

namespace game {

void SoundOnOff::Awake() {
  FirstTimeSoundOn();
  CheckSound();
}

void SoundOnOff::FirstTimeSoundOn() {
  if (engine::Prefs::GetInt("OneTimeSoundCheck") != 0) return;
  engine::Prefs::SetString("Sound", "On");
  engine::Prefs::SetInt("OneTimeSoundCheck", 1);
}

// Like the music toggle, only an exact "On" shows the on picture, while the effects play for
// anything but an exact "Off".
void SoundOnOff::CheckSound() {
  Show(engine::Prefs::GetString("Sound") != "On" ? OffTexture : onTexture);
}

void SoundOnOff::SwitchSound() {
  if (engine::Prefs::GetString("Sound") != "On") {
    Show(onTexture);
    engine::Prefs::SetString("Sound", "On");
  } else {
    Show(OffTexture);
    engine::Prefs::SetString("Sound", "Off");
  }
}

void SoundOnOff::Show(const std::shared_ptr<engine::Texture2D>& picture) {
  if (engine::Image* img = GetComponent<engine::Image>()) img->sprite = picture;
}

}  // namespace game
