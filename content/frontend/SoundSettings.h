// Builders for the sound settings any scene can carry: the music and sound switches with their
// on and off pictures, and the player's volume slider, laid out as one card with the game's
// look. The card can be dragged by its title bar inside the rectangle it is placed in.
#pragma once
#include <memory>

#include "content/ui/Widgets.h"

namespace engine {
struct Texture2D;
class Slider;
}  // namespace engine

namespace game {
class DragableUI;
class MasterVolumeSlider;
class MusicOnOff;
class SoundOnOff;
}  // namespace game

namespace content {

// Pictures of the switches, made in code once and shared.
enum class SwitchIcon { MusicOn, MusicOff, SoundOn, SoundOff };
std::shared_ptr<engine::Texture2D> SwitchPicture(SwitchIcon icon);

struct SoundSettingsParts {
  engine::Object* card = nullptr;  // "soundSettings"
  game::MusicOnOff* music = nullptr;  // on the button "SwitchMusic"
  game::SoundOnOff* sound = nullptr;  // on the button "SwitchSound"
  engine::Slider* volumeSlider = nullptr;
  game::MasterVolumeSlider* volume = nullptr;
  game::DragableUI* drag = nullptr;  // on the title bar "dragBar"
};

// The card at `p` under `parent`; dragging stays inside `dragArea` (the parent's rectangle when
// null). Buttons "SwitchMusic" and "SwitchSound", slider "volumeSlider" (0..100, stored as the
// integer "MasterVolume"). The menu controller applies the music switch to its own music by
// listening to game::MusicOnOff::onMusicChecked (a listener it owns, added in its Awake, before
// the card's own creation calls run if its music is to be right on the first frame).
SoundSettingsParts BuildSoundSettings(engine::Scene& s, engine::Object* parent, const Place& p,
                                      engine::Object* dragArea = nullptr);

}  // namespace content
