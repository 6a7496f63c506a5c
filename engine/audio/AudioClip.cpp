#include "engine/audio/AudioClip.h"

namespace engine {

size_t AudioClip::FrameCount() const {
  return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
}

double AudioClip::Length() const {
  if (samples.empty() && silentLength > 0) return silentLength;
  if (sampleRate <= 0) return 0.0;
  return static_cast<double>(FrameCount()) / sampleRate;
}

}  // namespace engine
