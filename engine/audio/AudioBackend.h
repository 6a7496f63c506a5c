// The seam between the audio model (AudioSource components) and whatever makes sound. Sources
// ask for voices and steer them by id; the backend owns the mixing. NullAudioBackend is the
// headless stand-in: silent, but it keeps time so that "is it still playing?" answers the same
// way a real device would, frame for frame, in tests and automation runs.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// 0 is never a valid voice, so a source can keep 0 for "not playing".
using VoiceId = uint32_t;
constexpr VoiceId kNoVoice = 0;

class AudioBackend {
 public:
  virtual ~AudioBackend();

  // Starts the clip; volume is 0..1 before the master volume. Returns kNoVoice when nothing could
  // be started (no clip, empty clip, every voice busy).
  virtual VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
  virtual void Stop(VoiceId voice) = 0;
  // False for ids that ended, were stopped or never existed.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void SetMasterVolume(float volume) = 0;
  virtual float MasterVolume() const = 0;
  // The headless clock: the frame loop moves it by the unscaled frame time. Real devices keep
  // their own time and ignore it.
  virtual void Advance(double seconds) { (void)seconds; }
  // For log lines and the automation dump: "none", "dummy", "pulseaudio", ...
  virtual std::string DriverName() const { return "none"; }
};

class NullAudioBackend : public AudioBackend {
 public:
  VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetMasterVolume(float volume) override;
  float MasterVolume() const override { return master_; }
  void Advance(double seconds) override;

  // What tests and the automation dump look at.
  double Now() const { return now_; }
  int PlayingCount() const;
  // The voice's own volume (before master), or -1 when the voice is not playing.
  float VoiceVolume(VoiceId voice) const;
  // Names of the clips started so far, oldest first (bounded; the oldest drop off).
  const std::vector<std::string>& PlayHistory() const { return history_; }

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    bool loop = false;
    double endsAt = 0;
  };
  bool Alive(const Voice& v) const { return v.loop || now_ < v.endsAt; }

  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<std::string> history_;
  VoiceId nextId_ = 1;
  double now_ = 0;
  float master_ = 1;
};

// The process-wide backend. Until the program installs one it is a NullAudioBackend, so tests and
// headless runs need no set-up. Passing nullptr goes back to a fresh NullAudioBackend. Main thread
// only; reset it before shutting SDL down.
AudioBackend& Audio();
void SetAudioBackend(std::unique_ptr<AudioBackend> backend);

}  // namespace engine
