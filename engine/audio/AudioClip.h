// A sound held in memory: interleaved 16-bit samples at a sample rate. Clips are made once
// (content/sounds builds them in code) and shared read-only between every source that plays them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;              // 1 = mono, 2 = stereo (left, right interleaved)
  std::vector<int16_t> samples;  // frames * channels values
  // A stand-in with no samples for a run that plays nothing (headless): it reports the length
  // of the sound it stands for, so "is it still playing?" answers as it would with sound.
  double silentLength = 0;

  size_t FrameCount() const;
  // Seconds of sound (a silent stand-in's length); 0 for an empty or malformed clip.
  double Length() const;
};

}  // namespace engine
