#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/math/Math.h"

namespace engine {

void AudioListener::SetVolume(float volume) { Audio().SetMasterVolume(std::isnan(volume) ? 0.0f : Clamp01(volume)); }

float AudioListener::Volume() { return Audio().MasterVolume(); }

}  // namespace engine
