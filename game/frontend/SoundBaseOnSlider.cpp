/*
 * Connects sliders to sound at two levels. SoundBaseOnSlider scales one audio source by a slider's
 * position, while MasterVolumeSlider sets the listener's volume and keeps it in the preferences as
 * a whole percentage.
 */
#include "game/frontend/SoundBaseOnSlider.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

void SoundBaseOnSlider::Start() { theAudio = GetComponent<engine::AudioSource>(); }

void SoundBaseOnSlider::ChangeOfVolue() {
  if (!theAudio || !speedSlider) return;
  float max = speedSlider->MaxValue();
  // A slider whose maximum is 0 has no scale to read a fraction against; silence beats a NaN.
  theAudio->SetVolume(max != 0 ? speedSlider->Value() / max : 0.0f);
}

void MasterVolumeSlider::Awake() {
  // Comes before the slider check, so the stored volume takes effect even on an object without a
  // slider.
  ApplyStoredVolume();
  if (!volumeSlider) return;
  engine::Slider* s = volumeSlider.Get();
  // Maps the fraction onto the slider's own range: 0.4 on a slider from 0 to 10 gives 4. Setting
  // it without notification keeps start-up from storing the value again.
  s->SetValueWithoutNotify(s->MinValue() + StoredVolume() * (s->MaxValue() - s->MinValue()));
  s->onValueChanged.AddListener(this, &MasterVolumeSlider::OnVolumeChanged);
  ShowPercent();
}

void MasterVolumeSlider::ShowPercent() {
  if (volumeText && volumeSlider)
    volumeText->text = std::to_string(std::lround(volumeSlider->NormalizedValue() * 100)) + "%";
}

void MasterVolumeSlider::OnVolumeChanged() {
  if (!volumeSlider) return;
  float v = volumeSlider->NormalizedValue();
  StoreVolume(v);
  engine::AudioListener::SetPlayerVolume(v);
  ShowPercent();
}

float MasterVolumeSlider::StoredVolume() {
  int percent = engine::Prefs::GetInt(kKey, 100);
  if (percent < 0 || percent > 100) {
    engine::Log("MasterVolumeSlider: stored " + std::string(kKey) + " " + std::to_string(percent) +
                " is outside 0..100; clamped");
    percent = percent < 0 ? 0 : 100;
  }
  return static_cast<float>(percent) / 100.0f;
}

void MasterVolumeSlider::StoreVolume(float volume01) {
  // NaN is handled first because it would pass both range tests below and reach lround. Rounding
  // keeps whole percents: 0.666 is stored as 67 and read back as 0.67.
  if (std::isnan(volume01)) volume01 = 0;
  if (volume01 < 0) volume01 = 0;
  if (volume01 > 1) volume01 = 1;
  engine::Prefs::SetInt(kKey, static_cast<int>(std::lround(volume01 * 100)));
}

void MasterVolumeSlider::ApplyStoredVolume() { engine::AudioListener::SetPlayerVolume(StoredVolume()); }

}  // namespace game
