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

  size_t FrameCount() const;
  // Seconds of sound; 0 for an empty or malformed clip.
  double Length() const;
};

}  // namespace engine
