// The sound device: SDL2_mixer, one mixer channel per voice. Clips are converted once to the
// device's format and kept as mixer chunks for as long as they are in use. A streamed clip that
// loops in the device's own format is not held: its channel plays a short silent loop whose
// every piece a channel effect overwrites with the next frames read from the clip's file, so
// the mixer's volume, halting and "is it playing?" treat it like any other voice.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  // Opens the default sound device; without one, the dummy driver (which plays to nowhere but
  // keeps real time); if even that fails, a NullAudioBackend. Never fails: the game goes on.
  static std::unique_ptr<AudioBackend> Create();

  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetMasterVolume(float volume) override;
  float MasterVolume() const override { return master_; }
  std::string DriverName() const override;

  static constexpr int kVoices = 32;

 private:
  SdlAudioBackend(int frequency, uint16_t format, int channels);
  static std::unique_ptr<AudioBackend> TryOpen(std::string* error);

  struct Converted {
    std::shared_ptr<const AudioClip> clip;  // held so the key's address cannot be reused
    std::shared_ptr<const AudioClip> whole;  // a streamed clip read whole, when it must be held
    std::vector<uint8_t> pcm;               // device-format bytes; the chunk points into them
    Mix_Chunk* chunk = nullptr;
  };
  struct Channel {
    VoiceId voice = kNoVoice;  // who owns the channel now; a newer voice overwrites it
    float volume = 1;
    const AudioClip* clip = nullptr;
    // The reader a streamed voice's channel effect pulls from. The audio thread owns it while
    // the channel plays; the main thread frees it only after halting the channel (which takes
    // the audio lock and removes the effect).
    std::unique_ptr<ClipStream> stream;
  };

  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  bool CanStream(const AudioClip& clip, bool loop) const;
  int FreeChannel();
  void DropUnusedChunks();
  int ChannelOf(VoiceId voice) const;
  void ApplyVolume(int channel);

  int frequency_;
  uint16_t format_;
  int deviceChannels_;
  float master_ = 1;
  VoiceId nextId_ = 1;
  bool warnedBusy_ = false;
  Channel channels_[kVoices];
  std::unordered_map<const AudioClip*, Converted> chunks_;
  std::vector<uint8_t> silence_;  // the silent loop under every streamed voice
  Mix_Chunk* silentChunk_ = nullptr;
};

}  // namespace engine
