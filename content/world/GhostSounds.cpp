// The ghosts' sounds, made in code: a rising moan as one climbs out, a dull hit when one strikes
// the train, and the pop and fizz of one blowing up. Seeded, so every run hears the same bytes.
#include <cmath>
#include <map>
#include <mutex>

#include "content/sounds/Synth.h"
#include "content/world/Ghosts.h"
#include "engine/core/Log.h"

namespace content {
namespace {

using namespace synth;

std::shared_ptr<engine::AudioClip> MakeRise() {
  const float len = 1.5f;
  std::vector<float> out(static_cast<size_t>(len * kRate));
  Rng rng(0x6057);
  Sine voice, under;
  Biquad breath;
  breath.BandPass(900, 1.2f);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = t / len;
    // A hollow "oooh" that glides up and wavers, over a breathy hiss.
    double hz = 170 + 260 * x * x + 9 * std::sin(t * kTwoPi * 5.5f);
    float v = 0.6f * voice.Next(hz) + 0.25f * under.Next(hz * 1.5);
    float air = breath.Process(rng.Signed()) * 0.5f;
    out[i] = (v + air) * Gate(t, 0.25f, len, 0.45f);
  }
  return MakeClip("ghostRise", out, 1, 0.55f);
}

std::shared_ptr<engine::AudioClip> MakeHit() {
  const float len = 0.45f;
  std::vector<float> out(static_cast<size_t>(len * kRate));
  Rng rng(0x417);
  Sine thud;
  Biquad crunch;
  crunch.LowPass(2200, 0.8f);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float body = thud.Next(55 + 90 * std::exp(-t / 0.05f)) * Strike(t, 0.002f, 0.12f);
    float grit = crunch.Process(rng.Signed()) * Strike(t, 0.001f, 0.05f);
    out[i] = SoftClip(1.6f * body + 0.9f * grit);
  }
  return MakeClip("ghostHit", out, 1, 0.8f);
}

std::shared_ptr<engine::AudioClip> MakeBurst() {
  const float len = 1.1f;
  std::vector<float> out(static_cast<size_t>(len * kRate));
  Rng rng(0xB00);
  Biquad low;
  low.LowPass(700, 0.7f);
  Biquad fizz;
  fizz.HighPass(3000, 0.7f);
  Sine pop, shimmer;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float boom = low.Process(rng.Signed()) * Strike(t, 0.003f, 0.18f) * 2.2f;
    float p = pop.Next(220 * std::exp(-t / 0.08f) + 60) * Strike(t, 0.001f, 0.07f);
    // A ghostly sparkle that trails away as the motes drift up.
    float sparkle = fizz.Process(rng.Signed()) * Strike(t - 0.05f, 0.02f, 0.35f) * 0.35f;
    float ring = shimmer.Next(1320 + 200 * std::sin(t * 30)) * Strike(t - 0.04f, 0.01f, 0.3f) * 0.12f;
    out[i] = SoftClip(boom + p + sparkle + ring);
  }
  return MakeClip("ghostBurst", out, 1, 0.85f);
}

}  // namespace

std::shared_ptr<const engine::AudioClip> GhostSound(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const engine::AudioClip>> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::shared_ptr<engine::AudioClip> clip;
  if (name == "ghostRise") clip = MakeRise();
  else if (name == "ghostHit") clip = MakeHit();
  else if (name == "ghostBurst") clip = MakeBurst();
  else {
    engine::Log("SOUNDS: [" + name + "] no such ghost sound");
    return nullptr;
  }
  cache[name] = clip;
  return clip;
}

}  // namespace content
