// Volumes that follow sliders. SoundBaseOnSlider ties the volume of the audio source on its
// object to a slider (value / maximum), told by the slider's value-changed event or by whoever
// moves the slider (the level's throttle tells its sounds by name). MasterVolumeSlider is the
// player's volume for the whole game on the settings pages: it takes effect while the slider
// moves and is stored, so the next start sounds the same.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class Slider;
class Text;
}  // namespace engine

namespace game {

class SoundBaseOnSlider : public engine::Component {
  LR_COMPONENT(SoundBaseOnSlider)
 public:
  engine::Ref<engine::Slider> speedSlider;
  engine::Ref<engine::AudioSource> theAudio;

  void Start() override;
  void Update() override {}

  void ChangeOfVolue();

  LR_METHODS(LR_METHOD(ChangeOfVolue))
};

class MasterVolumeSlider : public engine::Component {
  LR_COMPONENT(MasterVolumeSlider)
 public:
  static constexpr const char* kKey = "MasterVolume";  // integer percent, 100 when absent

  engine::Ref<engine::Slider> volumeSlider;
  engine::Ref<engine::Text> volumeText;  // optional: "80%"

  // Shows the stored volume and listens to the slider.
  void Awake() override;
  void OnVolumeChanged();

  // The stored volume as 0..1; a value outside 0..100 (an edited store) is clamped and logged.
  static float StoredVolume();
  static void StoreVolume(float volume01);
  // Hands the stored volume to the audio output; run whenever a scene has loaded.
  static void ApplyStoredVolume();

  LR_METHODS(LR_METHOD(OnVolumeChanged))

 private:
  void ShowPercent();
};

}  // namespace game
