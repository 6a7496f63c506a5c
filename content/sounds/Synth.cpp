/*
 * Designs the filters, runs the stereo room reverb and turns float buffers into 16-bit clips. The
 * three filter designs share one step for the angle terms and one for scaling, and leave the
 * running state z1 and z2 alone, so a filter can be retuned in mid-sound. AddLoopedReverb takes
 * one Reverb through the end of the loop and then through all of it, so the tail wraps over the
 * seam.
 */
#include "content/sounds/Synth.h"

#include <algorithm>

namespace content::synth {

namespace {

void Rbj(float hz, float q, float& cosw, float& alpha) {
  // The upper limit, 19845 Hz, stays below half the sample rate, where the sine and with it alpha
  // would fall to 0. q must not be 0.
  hz = std::clamp(hz, 10.0f, kRate * 0.45f);
  float w0 = kTwoPi * hz / kRate;
  cosw = std::cos(w0);
  alpha = std::sin(w0) / (2.0f * q);
}

// Biquad::Process has no a0 term, so the other five are divided by it here.
void Set(Biquad& f, float b0, float b1, float b2, float a0, float a1, float a2) {
  f.b0 = b0 / a0;
  f.b1 = b1 / a0;
  f.b2 = b2 / a0;
  f.a1 = a1 / a0;
  f.a2 = a2 / a0;
}

}  // namespace

void Biquad::LowPass(float hz, float q) {
  float c, al;
  Rbj(hz, q, c, al);
  Set(*this, (1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
}

void Biquad::HighPass(float hz, float q) {
  float c, al;
  Rbj(hz, q, c, al);
  Set(*this, (1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
}

void Biquad::BandPass(float hz, float q) {
  float c, al;
  Rbj(hz, q, c, al);
  Set(*this, al, 0, -al, 1 + al, -2 * c, 1 - al);
}

const float* SineTable() {
  static const std::vector<float> table = [] {
    // The extra entry closes the turn: FastSin reads table[i + 1] even at i = 4095.
    std::vector<float> t(4097);
    for (int i = 0; i <= 4096; ++i)
      t[i] = static_cast<float>(std::sin(6.283185307179586 * i / 4096));
    return t;
  }();
  return table.data();
}

float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Room sizes 0 to 1 give a feedback of 0.7 to 0.98; at 1 or more the combs would never die away.
Reverb::Reverb(float roomSize, float damping) : feedback_(0.7f + 0.28f * roomSize), damp_(damping) {
  // Mutually prime delays (in samples at 44.1 kHz), right side spread by 23 samples for width.
  static const int kComb[4] = {1116, 1277, 1422, 1557};
  static const int kAllpass[2] = {556, 341};
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < 4; ++i) combs_[side][i].line.assign(kComb[i] + side * 23, 0.0f);
    for (int i = 0; i < 2; ++i) allpasses_[side][i].line.assign(kAllpass[i] + side * 23, 0.0f);
  }
}

void Reverb::Process(float in, float& outL, float& outR) {
  float out[2];
  for (int side = 0; side < 2; ++side) {
    float x = in;
    float sum = 0;
    for (auto& c : combs_[side]) {
      float y = c.line[c.pos];
      // A low-pass inside the loop: more damping dulls each repeat further.
      c.store = y * (1 - damp_) + c.store * damp_;
      c.line[c.pos] = x + c.store * feedback_;
      if (++c.pos == c.line.size()) c.pos = 0;
      sum += y;
    }
    for (auto& a : allpasses_[side]) {
      float b = a.line[a.pos];
      // Needs sum as this stage's input, so it comes before sum is overwritten.
      a.line[a.pos] = sum + b * 0.5f;
      if (++a.pos == a.line.size()) a.pos = 0;
      sum = b - sum;
    }
    out[side] = sum * 0.25f;
  }
  outL = out[0];
  outR = out[1];
}

void AddLoopedReverb(std::vector<float>& stereo, float roomSize, float damping, float wet) {
  Reverb reverb(roomSize, damping);
  size_t frames = stereo.size() / 2;
  float l, r;
  auto input = [&](size_t i) { return (stereo[2 * i] + stereo[2 * i + 1]) * 0.5f; };
  // The room forgets in well under 4 s, so the end of the loop is all the warm-up it needs.
  size_t warm = std::min(frames, static_cast<size_t>(4 * kRate));
  for (size_t i = frames - warm; i < frames; ++i) reverb.Process(input(i), l, r);
  // The dry signal is read before it is changed: the wet sum goes in at the same index.
  for (size_t i = 0; i < frames; ++i) {
    reverb.Process(input(i), l, r);
    stereo[2 * i] += l * wet;
    stereo[2 * i + 1] += r * wet;
  }
}

std::shared_ptr<engine::AudioClip> MakeClip(std::string name, const std::vector<float>& samples,
                                            int channels, float peak) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = kRate;
  clip->channels = channels;
  float maxAbs = 0;
  for (float s : samples) maxAbs = std::max(maxAbs, std::fabs(s));
  // A silent or empty buffer gets gain 0, not a division by zero. With peak 0.5 and a loudest
  // sample of -2, the gain is 0.25 and that sample is stored as -16384.
  float gain = maxAbs > 1e-9f ? peak / maxAbs : 0.0f;
  clip->samples.resize(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    float v = std::clamp(samples[i] * gain, -1.0f, 1.0f);
    clip->samples[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  return clip;
}

}  // namespace content::synth
