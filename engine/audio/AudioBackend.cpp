/*
 * Holds the process-wide backend and implements a silent one that answers from a clock instead of
 * a device. Play stamps a voice with the time its clip would end, Advance moves the clock and
 * drops voices past that time, and the queries compare the two. Audio() builds the silent backend
 * on first use, so callers get a working object without set-up.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>

namespace engine {

namespace {

constexpr size_t kHistoryLimit = 256;

// A function-local static is built on the first call, so use during static initialisation does not
// depend on link order.
std::unique_ptr<AudioBackend>& Current() {
  static std::unique_ptr<AudioBackend> backend;
  return backend;
}

float Clamp01f(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

AudioBackend::~AudioBackend() = default;

VoiceId NullAudioBackend::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  // A silent stand-in (no samples, a length) plays as the sound it stands for would.
  if (!clip || clip->Length() <= 0) return kNoVoice;
  if (history_.size() >= kHistoryLimit) history_.erase(history_.begin());
  history_.push_back(clip->name);
  VoiceId id = nextId_++;
  // The counter wraps to 0 after the largest 32-bit id, and 0 means no voice, so it is skipped.
  if (nextId_ == kNoVoice) nextId_ = 1;
  Voice v;
  // Must run before the clip is moved away below. Started at 2.0, a 1.5 s clip is alive at 3.4 and
  // over at exactly 3.5.
  v.endsAt = now_ + clip->Length();
  v.clip = std::move(clip);
  v.volume = Clamp01f(volume);
  v.loop = loop;
  voices_[id] = std::move(v);
  return id;
}

void NullAudioBackend::Stop(VoiceId voice) { voices_.erase(voice); }

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && Alive(it->second);
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.volume = Clamp01f(volume);
}

void NullAudioBackend::SetMasterVolume(float volume) { master_ = Clamp01f(volume); }

void NullAudioBackend::Advance(double seconds) {
  if (seconds <= 0) return;
  now_ += seconds;
  // Finished one-shots are forgotten here so the table stays as small as what is audible.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (Alive(it->second)) {
      ++it;
    } else {
      it = voices_.erase(it);
    }
  }
}

int NullAudioBackend::PlayingCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [this](const auto& kv) { return Alive(kv.second); }));
}

float NullAudioBackend::VoiceVolume(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && Alive(it->second) ? it->second.volume : -1.0f;
}

AudioBackend& Audio() {
  auto& backend = Current();
  if (!backend) backend = std::make_unique<NullAudioBackend>();
  return *backend;
}

void SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
  auto& current = Current();
  // The old backend goes first: SDL_mixer allows one open device per process.
  current.reset();
  current = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

}  // namespace engine
