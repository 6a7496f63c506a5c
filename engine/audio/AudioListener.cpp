#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/math/Math.h"

namespace engine {
namespace {
bool gMuted = false;
float gVolumeWhileMuted = 1;
}  // namespace

void AudioListener::SetVolume(float volume) {
  float v = std::isnan(volume) ? 0.0f : Clamp01(volume);
  if (gMuted) gVolumeWhileMuted = v;
  else Audio().SetMasterVolume(v);
}

float AudioListener::Volume() { return gMuted ? gVolumeWhileMuted : Audio().MasterVolume(); }

void AudioListener::SetMuted(bool muted) {
  if (muted == gMuted) return;
  if (muted) {
    gVolumeWhileMuted = Audio().MasterVolume();
    Audio().SetMasterVolume(0);
  } else {
    Audio().SetMasterVolume(gVolumeWhileMuted);
  }
  gMuted = muted;
}

bool AudioListener::Muted() { return gMuted; }

}  // namespace engine
