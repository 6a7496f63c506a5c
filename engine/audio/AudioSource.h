// A sound emitter on an object: one clip played on demand or when the object comes alive
// (playOnAwake), looping or not, plus any number of fire-and-forget one-shots. Volume (0..1)
// and mute apply at once to what is playing, one-shots included; disabling the component or its
// object, or destroying it, silences everything it started. A copy made from a template starts
// with nothing playing. pitch is stored for the backend; the headless backend ignores it.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  LR_COMPONENT(AudioSource)
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool playOnAwake = true;
  float pitch = 1;

  float Volume() const { return volume_; }
  void SetVolume(float v);
  bool Mute() const { return mute_; }
  void SetMute(bool on);

  // Restarts the clip from its beginning (a no-op without a clip).
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  // Whether the clip (not a one-shot) is sounding.
  bool IsPlaying() const;
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);

  void OnEnable() override;
  void OnDisable() override;

 private:
  float Effective(float scale) const;
  void Apply();
  void StopAll();
  void PruneOneShots();

  float volume_ = 1;
  bool mute_ = false;
  VoiceId voice_ = kNoVoice;
  std::vector<std::pair<VoiceId, float>> oneShots_;  // voice, volume scale
};

}  // namespace engine
