// Small sound-making toolkit for the clips the game generates in code: seeded noise, band-limited
// oscillators, envelopes, filters, a soft room reverb and the step that turns float buffers into
// clips. Loops are rendered "around the circle": events that run past the end wrap to the start
// and filters run two laps so the second lap starts in the state the first one ended in, which
// makes the seam of a looping clip as smooth as any other sample.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content::synth {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

// xorshift64*: tiny, fast and the same sequence on every platform for a given seed.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
  uint32_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545f4914f6cdd1dull) >> 32);
  }
  float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float Signed() { return Unit() * 2.0f - 1.0f; }                                  // [-1, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint64_t state_;
};

// RBJ biquad; coefficients may be changed while running (formant glides).
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float z1 = 0, z2 = 0;
  void LowPass(float hz, float q);
  void HighPass(float hz, float q);
  void BandPass(float hz, float q);  // 0 dB at the centre
  float Process(float x) {
    float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

struct OnePole {
  float a = 0, y = 0;
  void LowPass(float hz) { a = std::exp(-kTwoPi * hz / kRate); }
  float Process(float x) { return y = x + a * (y - x); }
};

// Band-limited sawtooth (PolyBLEP), -1..1.
struct Saw {
  double phase = 0;
  float Next(double hz) {
    double dt = hz * (1.0 / kRate);
    double blep = 0;
    if (phase < dt) {
      double x = phase / dt;
      blep = x + x - x * x - 1.0;
    } else if (phase > 1.0 - dt) {
      double x = (phase - 1.0) / dt;
      blep = x * x + x + x + 1.0;
    }
    float v = static_cast<float>(2.0 * phase - 1.0 - blep);
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    return v;
  }
};

// Sine oscillator kept as a phase so frequency can glide without clicks.
struct Sine {
  double phase = 0;
  float Next(double hz) {
    float s = static_cast<float>(std::sin(phase * 6.283185307179586));
    phase += hz / kRate;
    phase -= std::floor(phase);
    return s;
  }
};

float MidiToHz(float note);

const float* SineTable();  // 4097 entries, one turn
// Table sine of a phase in turns (any real number); for the many-voice parts of the music.
inline float FastSin(double turns) {
  static const float* table = SineTable();
  double x = turns * 4096.0;
  double whole = std::floor(x);
  int i = static_cast<int>(static_cast<int64_t>(whole) & 4095);
  float f = static_cast<float>(x - whole);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// 0 before start, a smooth rise over `attack`, then exponential decay with time constant `tau`.
inline float Strike(float t, float attack, float tau) {
  if (t < 0) return 0;
  if (t < attack) {
    float x = t / attack;
    return x * x * (3 - 2 * x);
  }
  return std::exp(-(t - attack) / tau);
}

// Smooth rise over attack, flat, smooth fall over release, ending at `length`.
inline float Gate(float t, float attack, float length, float release) {
  if (t < 0 || t >= length) return 0;
  float a = t < attack ? t / attack : 1.0f;
  float r = t > length - release ? (length - t) / release : 1.0f;
  float g = std::min(a, r);
  return g * g * (3 - 2 * g);
}

inline float SoftClip(float x) { return std::tanh(x); }

// Filters a loop so that it starts in the state it ends in: the filter first runs over the last
// `warmSeconds` of the buffer (enough for these short-memory filters to forget everything
// before), then over the whole buffer. A periodic input thus gives a periodic output, no seam.
template <class Filter>
void ProcessLooped(std::vector<float>& buf, Filter& filter, float warmSeconds = 0.5f) {
  size_t warm = std::min(buf.size(), static_cast<size_t>(warmSeconds * kRate));
  for (size_t i = buf.size() - warm; i < buf.size(); ++i) filter.Process(buf[i]);
  for (size_t i = 0; i < buf.size(); ++i) buf[i] = filter.Process(buf[i]);
}
template <class Filter>
void ProcessOnce(std::vector<float>& buf, Filter& filter) {
  for (float& v : buf) v = filter.Process(v);
}

// A small stereo room (parallel combs into series allpasses, two slightly different sets for
// width). Returns the wet signal only.
class Reverb {
 public:
  Reverb(float roomSize, float damping);
  void Process(float in, float& outL, float& outR);

 private:
  struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> line;
    size_t pos = 0;
  };
  Comb combs_[2][4];
  Allpass allpasses_[2][2];
  float feedback_, damp_;
};

// Adds a wet reverb of an interleaved stereo loop back onto it, wrapping the tail.
void AddLoopedReverb(std::vector<float>& stereo, float roomSize, float damping, float wet);

// Scales to the wanted peak (0..1 of full scale) and rounds to 16 bits.
std::shared_ptr<engine::AudioClip> MakeClip(std::string name, const std::vector<float>& samples,
                                            int channels, float peak);

}  // namespace content::synth
