/*
 * Turns a component's settings into backend voices and remembers their ids: one for the clip, a
 * list for one-shots. Volume and mute changes go through Apply, which recomputes the level of each
 * remembered voice. Disabling, stopping and destroying all end in StopAll.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace engine {

// Voice ids are left out on purpose: with shared ids, destroying the copy would silence the
// original.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      pitch(o.pitch),
      volume_(o.volume_),
      mute_(o.mute_) {}

AudioSource::~AudioSource() { StopAll(); }

float AudioSource::Effective(float scale) const { return mute_ ? 0.0f : Clamp01(volume_ * scale); }

void AudioSource::SetVolume(float v) {
  volume_ = std::isnan(v) ? 0.0f : Clamp01(v);
  Apply();
}

void AudioSource::SetMute(bool on) {
  mute_ = on;
  Apply();
}

void AudioSource::Apply() {
  AudioBackend& a = Audio();
  if (voice_ != kNoVoice) a.SetVolume(voice_, Effective(1));
  PruneOneShots();
  for (auto& [v, scale] : oneShots_) a.SetVolume(v, Effective(scale));
}

void AudioSource::PruneOneShots() {
  AudioBackend& a = Audio();
  std::erase_if(oneShots_, [&](const auto& s) { return !a.IsPlaying(s.first); });
}

void AudioSource::Play() {
  AudioBackend& a = Audio();
  // Once voice_ is overwritten the old id is lost, and a looping clip could no longer be stopped.
  if (voice_ != kNoVoice) a.Stop(voice_);
  voice_ = clip ? a.Play(clip, Effective(1), loop) : kNoVoice;
}

void AudioSource::Stop() { StopAll(); }

void AudioSource::StopAll() {
  if (voice_ == kNoVoice && oneShots_.empty()) return;
  AudioBackend& a = Audio();
  if (voice_ != kNoVoice) a.Stop(voice_);
  voice_ = kNoVoice;
  for (auto& s : oneShots_) a.Stop(s.first);
  oneShots_.clear();
}

bool AudioSource::IsPlaying() const { return voice_ != kNoVoice && Audio().IsPlaying(voice_); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  if (std::isnan(volumeScale) || volumeScale < 0) volumeScale = 0;
  PruneOneShots();
  VoiceId v = Audio().Play(std::move(oneShot), Effective(volumeScale), false);
  // Stores the raw scale, not the computed level, so a later volume change or unmute can work it
  // out afresh.
  if (v != kNoVoice) oneShots_.emplace_back(v, volumeScale);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { StopAll(); }

}  // namespace engine
