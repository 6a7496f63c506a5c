#include "game/frontend/MusicOnOff.h"

#include "engine/core/Object.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"

namespace game {

engine::Event<> MusicOnOff::onMusicChecked;

void MusicOnOff::Awake() {
  FirstTimeMusicOn();
  CheckMusic();
}

void MusicOnOff::FirstTimeMusicOn() {
  if (engine::Prefs::GetInt("OneTimeMusicCheck") != 0) return;
  engine::Prefs::SetString("Music", "On");
  engine::Prefs::SetInt("OneTimeMusicCheck", 1);
}

// The toggle shows "off" for anything but an exact "On", while the music itself plays for
// anything but an exact "Off": an odd stored value shows the off picture over playing music,
// and the next press stores "On".
void MusicOnOff::CheckMusic() {
  Show(engine::Prefs::GetString("Music") != "On" ? OffTexture : onTexture);
  onMusicChecked.Invoke();
}

void MusicOnOff::SwitchMusic() {
  if (engine::Prefs::GetString("Music") != "On") {
    Show(onTexture);
    engine::Prefs::SetString("Music", "On");
  } else {
    Show(OffTexture);
    engine::Prefs::SetString("Music", "Off");
  }
  CheckMusic();
}

void MusicOnOff::Show(const std::shared_ptr<engine::Texture2D>& picture) {
  if (engine::Image* img = GetComponent<engine::Image>()) img->sprite = picture;
}

}  // namespace game
