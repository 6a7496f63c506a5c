// The seeded random source. Same seed, same draws, so headless runs are repeatable.
#pragma once
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed) {
    state_ = seed ? seed : 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 4; ++i) Next();
  }
  uint32_t Next() {
    // splitmix64: small, fast and good enough for gameplay draws.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  }
  // Uniform in [a, b], both ends included.
  float Range(float a, float b) {
    double u = static_cast<double>(Next()) / 4294967295.0;
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
  }
  // Uniform integer in a .. b-1; a when b <= a.
  int Range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(Next() % span));
  }
  float Value() { return Range(0.0f, 1.0f); }

  // The engine's own source.
  static Random& Global();
  static float RangeF(float a, float b) { return Global().Range(a, b); }
  static int RangeI(int a, int b) { return Global().Range(a, b); }

 private:
  uint64_t state_ = 0;
};

}  // namespace engine
