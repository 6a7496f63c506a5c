#include "content/sounds/Sounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "content/sounds/Music.h"
#include "content/sounds/Synth.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"

namespace content {

namespace {

using namespace synth;
using engine::kPi;
using engine::Lerp;

int Frames(float seconds) { return static_cast<int>(seconds * kRate + 0.5f); }
float TimeOf(int i) { return static_cast<float>(i) / kRate; }

// A decaying sine partial added with a rotating phasor (cheap, and exact enough for a few s).
void AddPartial(std::vector<float>& out, float start, double hz, float amp, float attack,
                float tau) {
  int first = std::max(0, Frames(start));
  int attackFrames = Frames(attack);
  double w = 6.283185307179586 * hz / kRate;
  double cr = std::cos(w), sr = std::sin(w);
  double c = 1, s = 0;
  const float fall = std::exp(-1.0f / (tau * kRate));
  float env = 0;
  for (int i = first; i < static_cast<int>(out.size()); ++i) {
    int k = i - first;
    if (k <= attackFrames) {
      env = Strike(TimeOf(k), attack, tau);
    } else {
      env *= fall;
      if (env < 1e-4f) break;
    }
    out[i] += amp * env * static_cast<float>(s);
    double nc = c * cr - s * sr;
    s = s * cr + c * sr;
    c = nc;
  }
}

// Short fade at the very end so a one-shot never stops on a non-zero sample.
void FadeTail(std::vector<float>& out, float seconds) {
  int n = std::min(static_cast<int>(out.size()), Frames(seconds));
  for (int k = 0; k < n; ++k) {
    float g = static_cast<float>(k) / n;
    out[out.size() - 1 - k] *= g * g;
  }
}

// --- engine: diesel rumble with a soft exhaust chuff; every part repeats a whole number of
// times in the 2 s loop, so the clip loops without a seam.
std::shared_ptr<engine::AudioClip> MakeEngine() {
  const int n = Frames(2.0f);
  const int period = kRate / 36;  // 36 Hz firing rumble: exactly 1225 samples
  Rng rng(0xD1E5E1);
  // Strong low orders for the body, a long soft tail of upper orders (up to ~1 kHz) so the
  // engine still growls on a phone speaker that cannot play 36 Hz.
  static const float kLow[] = {0.55f, 1.0f,  0.8f,  0.5f,  0.42f, 0.3f,
                               0.22f, 0.18f, 0.12f, 0.09f, 0.07f, 0.05f};
  std::vector<float> wave(period, 0.0f);
  for (int k = 1; k <= 28; ++k) {
    float amp = k <= 12 ? kLow[k - 1] : 0.05f * std::pow(12.0f / k, 1.2f) * rng.Range(0.6f, 1.4f);
    float phase = rng.Unit() * kTwoPi;
    for (int i = 0; i < period; ++i) wave[i] += amp * std::sin(kTwoPi * k * i / period + phase);
  }
  // Firing pulses at 9 per second with a fixed pattern of strengths, so the engine breathes.
  float accents[18];
  for (float& a : accents) a = 0.65f + 0.35f * rng.Unit();

  std::vector<float> noise(n), bed(n);
  for (int i = 0; i < n; ++i) noise[i] = rng.Signed();
  bed = noise;
  Biquad chuffBand, chuffSoft;
  chuffBand.BandPass(650.0f, 0.8f);
  chuffSoft.LowPass(1600.0f, 0.7f);
  ProcessLooped(noise, chuffBand);
  ProcessLooped(noise, chuffSoft);
  Biquad bedLow;
  bedLow.LowPass(110.0f, 0.7f);
  ProcessLooped(bed, bedLow);

  std::vector<float> out(n);
  static const float kChuffAccent[4] = {1.0f, 0.5f, 0.8f, 0.45f};
  for (int i = 0; i < n; ++i) {
    float t = TimeOf(i);
    float firing = std::fmod(t * 9.0f, 1.0f) / 9.0f;
    int pulseIndex = static_cast<int>(t * 9.0f) % 18;
    float pulse = Strike(firing, 0.004f, 0.035f) * accents[pulseIndex];
    float chuffT = std::fmod(t * 4.0f, 1.0f) / 4.0f;
    int chuffIndex = static_cast<int>(t * 4.0f) % 4;
    float chuff = Strike(chuffT, 0.01f, 0.055f) * kChuffAccent[chuffIndex];
    float sway = 1.0f + 0.06f * std::sin(kTwoPi * 0.5f * t);
    out[i] =
        wave[i % period] * (0.55f + 0.45f * pulse) * sway + noise[i] * chuff * 2.2f + bed[i] * 3.0f;
  }
  OnePole top;
  top.LowPass(2800.0f);
  ProcessLooped(out, top);
  return MakeClip("engine", out, 1, 0.7f);
}

// --- horn: two air-horn reeds a major third apart, each a pair of slightly detuned saws; the
// reeds start a little flat and brighten as the air arrives, which is what makes a horn sound
// blown rather than switched on.
std::shared_ptr<engine::AudioClip> RenderHorn(bool sustainLoop) {
  const float length = sustainLoop ? 1.0f : 1.5f;
  const int n = Frames(length);
  // The loop uses whole-hertz pitches so every reed ends its last cycle exactly on the seam.
  const double notes[2][2] = {{277.18, 277.74}, {349.23, 349.93}};
  const double loopNotes[2][2] = {{277.0, 278.0}, {349.0, 350.0}};
  Rng rng(0x40F7);
  Biquad breathBand;
  breathBand.BandPass(1500.0f, 1.0f);
  std::vector<float> out(n);
  for (int r = 0; r < 2; ++r) {
    const double* hz = sustainLoop ? loopNotes[r] : notes[r];
    Saw a, b;
    Biquad tone;
    tone.LowPass(2700.0f, 0.9f);
    std::vector<float> reed(n);
    for (int i = 0; i < n; ++i) {
      float t = TimeOf(i);
      float bend = sustainLoop ? 1.0f : 1.0f - 0.025f * std::exp(-t / 0.04f);
      reed[i] = a.Next(hz[0] * bend) + b.Next(hz[1] * bend);
    }
    if (sustainLoop) {
      ProcessLooped(reed, tone);
    } else {
      for (int i = 0; i < n; ++i) {
        float t = TimeOf(i);
        if (i % 32 == 0) tone.LowPass(700.0f + 2000.0f * (1.0f - std::exp(-t / 0.06f)), 0.9f);
        reed[i] = tone.Process(reed[i]);
      }
    }
    for (int i = 0; i < n; ++i) out[i] += reed[i] * (r == 0 ? 1.0f : 0.85f);
  }
  if (!sustainLoop) {
    for (int i = 0; i < n; ++i) {
      float t = TimeOf(i);
      float amp = Gate(t, 0.05f, length, 0.02f);
      if (t > 1.1f) amp *= std::exp(-(t - 1.1f) / 0.12f);
      out[i] = out[i] * amp + breathBand.Process(rng.Signed()) * Strike(t, 0.004f, 0.05f) * 0.25f;
    }
  }
  return MakeClip(sustainLoop ? "hornloop" : "horn", out, 1, 0.75f);
}

std::shared_ptr<engine::AudioClip> MakeHorn() { return RenderHorn(false); }
std::shared_ptr<engine::AudioClip> MakeHornLoop() { return RenderHorn(true); }

// --- click: a small wooden tick, soft enough to hear a hundred times.
std::shared_ptr<engine::AudioClip> MakeClick() {
  std::vector<float> out(Frames(0.045f));
  Rng rng(0xC11C);
  Biquad air;
  air.BandPass(4000.0f, 1.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(static_cast<int>(i));
    out[i] = std::sin(kTwoPi * 1250.0f * t) * Strike(t, 0.0006f, 0.007f) +
             std::sin(kTwoPi * 2600.0f * t) * Strike(t, 0.0004f, 0.003f) * 0.35f +
             air.Process(rng.Signed()) * Strike(t, 0.0002f, 0.0015f) * 0.4f;
  }
  FadeTail(out, 0.005f);
  return MakeClip("click", out, 1, 0.5f);
}

// --- typing: a softer, duller tick than the click, for every letter of a message.
std::shared_ptr<engine::AudioClip> MakeTyping() {
  std::vector<float> out(Frames(0.035f));
  Rng rng(0x7E7E);
  Biquad band;
  band.BandPass(3200.0f, 1.5f);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(static_cast<int>(i));
    out[i] = band.Process(rng.Signed()) * Strike(t, 0.0003f, 0.0035f) +
             std::sin(kTwoPi * 820.0f * t) * Strike(t, 0.0005f, 0.006f) * 0.4f;
  }
  FadeTail(out, 0.005f);
  return MakeClip("typing", out, 1, 0.32f);
}

// --- coin: B5 then E6, bell-like, the second note ringing.
std::shared_ptr<engine::AudioClip> MakeCoin() {
  std::vector<float> out(Frames(0.75f));
  struct Note {
    float start;
    double hz;
    float tau;
  };
  const Note notes[] = {{0.0f, 987.77, 0.05f}, {0.075f, 1318.51, 0.28f}};
  for (const Note& note : notes) {
    AddPartial(out, note.start, note.hz, 1.0f, 0.002f, note.tau);
    AddPartial(out, note.start, note.hz * 2, 0.25f, 0.002f, note.tau * 0.5f);
    AddPartial(out, note.start, note.hz * 3, 0.1f, 0.001f, note.tau * 0.3f);
  }
  FadeTail(out, 0.05f);
  return MakeClip("coin", out, 1, 0.6f);
}

// --- chirp: a rising little "wee?" — a buzzy source through two gliding vowel formants, from
// an "oo" to an "ee", with a touch of vibrato.
std::shared_ptr<engine::AudioClip> MakeChirp() {
  const float length = 0.34f;
  std::vector<float> out(Frames(length));
  Saw voice;
  Biquad f1, f2, f3;
  OnePole soften;
  soften.LowPass(5000.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(static_cast<int>(i));
    float x = std::min(1.0f, t / 0.3f);
    float rise = 1.0f - (1.0f - x) * (1.0f - x);
    if (i % 16 == 0) {
      f1.BandPass(Lerp(560.0f, 380.0f, rise), 5.0f);
      f2.BandPass(Lerp(1100.0f, 2600.0f, rise), 8.0f);
      f3.BandPass(3300.0f, 10.0f);
    }
    double hz = (380.0 + 380.0 * rise) * (1.0 + 0.015 * std::sin(kTwoPi * 9.0f * t));
    float src = voice.Next(hz);
    float v = f1.Process(src) + f2.Process(src) * 0.7f + f3.Process(src) * 0.25f;
    out[i] = soften.Process(v) * Gate(t, 0.03f, length, 0.12f);
  }
  return MakeClip("chirp", out, 1, 0.55f);
}

// --- jingle: C major arpeggio C5 E5 G5 C6 on a soft mallet, closing on the whole chord.
std::shared_ptr<engine::AudioClip> MakeJingle() {
  const float length = 1.8f;
  std::vector<float> dry(Frames(length));
  auto bell = [&](float start, float midi, float gain) {
    double hz = MidiToHz(midi);
    AddPartial(dry, start, hz, gain, 0.003f, 0.6f);
    AddPartial(dry, start, hz * 2, gain * 0.3f, 0.002f, 0.25f);
    AddPartial(dry, start, hz * 4, gain * 0.15f, 0.001f, 0.08f);
  };
  const float arpeggio[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) bell(0.11f * k, arpeggio[k], k == 3 ? 1.0f : 0.8f);
  for (float midi : {72.0f, 76.0f, 79.0f}) bell(0.5f, midi, 0.35f);
  Reverb room(0.5f, 0.4f);
  std::vector<float> out(dry.size());
  for (size_t i = 0; i < dry.size(); ++i) {
    float l, r;
    room.Process(dry[i], l, r);
    out[i] = dry[i] + (l + r) * 0.12f;
  }
  FadeTail(out, 0.25f);
  return MakeClip("jingle", out, 1, 0.75f);
}

// --- lower: a short falling tone, an octave down, when the throttle is pulled back.
std::shared_ptr<engine::AudioClip> MakeLower() {
  const float length = 0.32f;
  std::vector<float> out(Frames(length));
  Sine a, b, c;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = TimeOf(static_cast<int>(i));
    double hz = 660.0 * std::pow(2.0, -std::min(1.0f, t / 0.28f));
    float v = a.Next(hz) + 0.2f * b.Next(hz * 2) + 0.08f * c.Next(hz * 3);
    out[i] = v * Strike(t, 0.006f, 0.12f);
  }
  FadeTail(out, 0.03f);
  return MakeClip("lower", out, 1, 0.45f);
}

// --- crash: a noise burst with falling debris, a low thud, and two struck metal plates.
std::shared_ptr<engine::AudioClip> MakeCrash() {
  const float length = 2.2f;
  const int n = Frames(length);
  Rng rng(0xC4A5);
  std::vector<float> noise(n), crunch(n);
  for (int i = 0; i < n; ++i) noise[i] = crunch[i] = rng.Signed();
  Biquad low;
  low.LowPass(2500.0f, 0.7f);
  ProcessOnce(noise, low);
  Biquad high;
  high.BandPass(4000.0f, 0.9f);
  ProcessOnce(crunch, high);

  std::vector<float> clang(n);
  const float ratios[] = {1.0f, 1.59f, 2.14f, 2.71f, 3.47f, 4.42f};
  const float amps[] = {1.0f, 0.8f, 0.55f, 0.45f, 0.3f, 0.2f};
  const float taus[] = {1.1f, 0.8f, 0.6f, 0.45f, 0.35f, 0.25f};
  for (int k = 0; k < 6; ++k) {
    AddPartial(clang, 0.012f, 415.0 * ratios[k], amps[k], 0.001f, taus[k]);
    AddPartial(clang, 0.012f, 415.0 * ratios[k] * 1.003, amps[k] * 0.5f, 0.001f, taus[k]);
    AddPartial(clang, 0.33f, 587.0 * ratios[k], amps[k] * 0.45f, 0.001f, taus[k] * 0.7f);
  }

  Sine thud;
  std::vector<float> out(n);
  for (int i = 0; i < n; ++i) {
    float t = TimeOf(i);
    float burst = Strike(t, 0.002f, 0.22f) + 0.35f * Strike(t - 0.16f, 0.003f, 0.12f) +
                  0.25f * Strike(t - 0.37f, 0.003f, 0.1f) +
                  0.15f * Strike(t - 0.62f, 0.003f, 0.08f);
    float body =
        SoftClip(2.0f * thud.Next(42.0 + 80.0 * std::exp(-t / 0.04f))) * Strike(t, 0.002f, 0.22f);
    float v = noise[i] * burst * 0.55f + crunch[i] * Strike(t, 0.001f, 0.05f) * 0.4f + body +
              clang[i] * 0.22f;
    out[i] = SoftClip(1.2f * v);
  }
  FadeTail(out, 0.1f);
  return MakeClip("crash", out, 1, 0.9f);
}

// --- chatter: a carriage of passengers murmuring. Four voices speak in words of a few
// syllables (a buzzy source through vowel formants), muffled as if through a partition, over a
// quiet room. Nobody speaks across the seam, so the 3 s clip loops cleanly.
std::shared_ptr<engine::AudioClip> MakeChatter() {
  const float length = 3.0f;
  const int n = Frames(length);
  struct Vowel {
    float f1, f2;
  };
  static const Vowel kVowels[] = {{750, 1200}, {500, 1800}, {320, 2300}, {500, 900}, {350, 800}};
  struct Speaker {
    float pitch, gain;
    uint64_t seed;
  };
  const Speaker speakers[] = {
      {115, 1.0f, 0xA1}, {135, 0.8f, 0xB2}, {205, 0.9f, 0xC3}, {228, 0.7f, 0xD4}};
  std::vector<float> out(n);
  for (const Speaker& speaker : speakers) {
    Rng rng(speaker.seed);
    struct Syllable {
      int start, length;
      int vowel;
      float pitch;
    };
    std::vector<Syllable> syllables;
    float t = rng.Range(0.05f, 0.6f);
    while (true) {
      int count = 2 + static_cast<int>(rng.Unit() * 3);
      float wordPitch = speaker.pitch * rng.Range(0.95f, 1.1f);
      float wordLength = 0;
      std::vector<Syllable> word;
      for (int s = 0; s < count; ++s) {
        float d = rng.Range(0.11f, 0.22f);
        word.push_back({Frames(t + wordLength), Frames(d), static_cast<int>(rng.Unit() * 5),
                        wordPitch * (1.0f - 0.03f * s)});
        wordLength += d;
      }
      if (t + wordLength > length - 0.08f) break;
      syllables.insert(syllables.end(), word.begin(), word.end());
      t += wordLength + rng.Range(0.15f, 0.5f);
    }
    Saw source;
    Biquad f1, f2;
    size_t next = 0;
    const Syllable* current = nullptr;
    for (int i = 0; i < n; ++i) {
      if (next < syllables.size() && i >= syllables[next].start) {
        current = &syllables[next++];
        f1.BandPass(kVowels[current->vowel].f1, 6.0f);
        f2.BandPass(kVowels[current->vowel].f2, 9.0f);
      }
      float env = 0, pitch = speaker.pitch;
      if (current && i < current->start + current->length) {
        float x = static_cast<float>(i - current->start) / current->length;
        env = std::sin(kPi * x);
        env = env * (1.7f - 0.7f * env);  // fuller than a plain arch, like sin^0.7
        pitch = current->pitch * (1.0f + 0.06f * std::sin(kPi * x));
      }
      float src = source.Next(pitch) * env + rng.Signed() * env * 0.1f;
      out[i] += (f1.Process(src) + 0.6f * f2.Process(src)) * speaker.gain;
    }
  }
  Biquad muffle;
  muffle.LowPass(1800.0f, 0.7f);
  ProcessLooped(out, muffle);
  Rng roomRng(0x500E);
  std::vector<float> room(n);
  for (float& r : room) r = roomRng.Signed();
  Biquad roomBand;
  roomBand.BandPass(500.0f, 0.5f);
  ProcessLooped(room, roomBand);
  // A little reverb glues the voices into one space; it runs two laps like the filters.
  Reverb hall(0.4f, 0.5f);
  std::vector<float> mixed(n);
  float l, r;
  for (int i = n - Frames(1.5f); i < n; ++i) hall.Process(out[i], l, r);
  for (int i = 0; i < n; ++i) {
    hall.Process(out[i], l, r);
    mixed[i] = out[i] + (l + r) * 0.2f + room[i] * 0.03f;
  }
  return MakeClip("chatter", mixed, 1, 0.5f);
}

// --- the ghosts: a rising moan as one climbs out, a dull hit when one strikes the train, and
// the pop and fizz of one blowing up.
std::shared_ptr<engine::AudioClip> MakeGhostRise() {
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

std::shared_ptr<engine::AudioClip> MakeGhostHit() {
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
  FadeTail(out, 0.005f);  // it is cut off mid-rumble: end at rest, or the mixer clicks
  return MakeClip("ghostHit", out, 1, 0.8f);
}

std::shared_ptr<engine::AudioClip> MakeGhostBurst() {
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
  FadeTail(out, 0.005f);  // it is cut off mid-rumble: end at rest, or the mixer clicks
  return MakeClip("ghostBurst", out, 1, 0.85f);
}

struct Recipe {
  const char* name;
  bool loop;
  std::shared_ptr<engine::AudioClip> (*make)();
  // Frames and channels of what make() builds, for silent stand-ins (a test keeps them true).
  int frames;
  int channels;
  // Played from its cache file while it plays instead of held in memory (the music is 4 MB).
  bool stream = false;
};

const Recipe kRecipes[] = {
    {"engine", true, MakeEngine, 88200, 1},     {"horn", false, MakeHorn, 66150, 1},
    {"hornloop", true, MakeHornLoop, 44100, 1}, {"click", false, MakeClick, 1985, 1},
    {"crash", false, MakeCrash, 97020, 1},      {"coin", false, MakeCoin, 33075, 1},
    {"typing", false, MakeTyping, 1544, 1},    {"chirp", false, MakeChirp, 14994, 1},
    {"jingle", false, MakeJingle, 79380, 1},    {"chatter", true, MakeChatter, 132300, 1},
    {"music", true, MakeMusicLoop, 1058400, 2, true},  {"lower", false, MakeLower, 14112, 1},
    {"ghostRise", false, MakeGhostRise, 66150, 1},      {"ghostHit", false, MakeGhostHit, 19845, 1},
    {"ghostBurst", false, MakeGhostBurst, 48510, 1},
};

bool gSilent = false;
std::mutex gCacheMutex;
std::string gCacheDir;

// Identifies the program that makes the sounds: any rebuild changes its size or time.
uint64_t ProgramHash() {
  static const uint64_t hash = [] {
    struct stat st {};
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
      for (int i = 0; i < 8; ++i) {
        h ^= (v >> (i * 8)) & 0xff;
        h *= 1099511628211ull;
      }
    };
    if (stat("/proc/self/exe", &st) == 0) {
      mix(static_cast<uint64_t>(st.st_size));
      mix(static_cast<uint64_t>(st.st_mtim.tv_sec));
      mix(static_cast<uint64_t>(st.st_mtim.tv_nsec));
    }
    return h;
  }();
  return hash;
}

std::string CachePath(const std::string& dir, const Recipe& r) {
  char hex[17];
  uint64_t h = ProgramHash() ^ (static_cast<uint64_t>(r.frames) * 31 + static_cast<uint64_t>(r.channels));
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return dir + "/" + r.name + "-" + hex + ".pcm";
}

std::shared_ptr<engine::AudioClip> LoadCached(const std::string& dir, const Recipe& r) {
  std::ifstream f(CachePath(dir, r), std::ios::binary);
  if (!f) return nullptr;
  auto c = std::make_shared<engine::AudioClip>();
  c->name = r.name;
  c->sampleRate = kRate;
  c->channels = r.channels;
  size_t want = static_cast<size_t>(r.frames) * static_cast<size_t>(r.channels);
  c->samples.resize(want);
  f.read(reinterpret_cast<char*>(c->samples.data()), static_cast<std::streamsize>(want * sizeof(int16_t)));
  // A short or overlong file is a broken cache entry, not a sound.
  if (static_cast<size_t>(f.gcount()) != want * sizeof(int16_t) || f.peek() != std::char_traits<char>::eof())
    return nullptr;
  return c;
}

// The clip that reads its cache file while it plays; nullptr when the file is not the size the
// recipe promises (missing, cut short by a full disk, or of another build).
std::shared_ptr<engine::AudioClip> StreamCached(const std::string& dir, const Recipe& r) {
  std::string path = CachePath(dir, r);
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size != static_cast<uintmax_t>(r.frames) * static_cast<uintmax_t>(r.channels) * sizeof(int16_t))
    return nullptr;
  auto c = std::make_shared<engine::AudioClip>();
  c->name = r.name;
  c->sampleRate = kRate;
  c->channels = r.channels;
  c->streamPath = path;
  c->streamFrames = static_cast<size_t>(r.frames);
  if (!engine::OpenStreamFile(*c)) return nullptr;
  return c;
}

bool StoreCached(const std::string& dir, const Recipe& r, const engine::AudioClip& c) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string path = CachePath(dir, r);
  // Entries of earlier builds are dropped; they can never be read again.
  std::string prefix = std::string(r.name) + "-";
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) == 0 && n.size() == prefix.size() + 20 && e.path().string() != path)
      std::filesystem::remove(e.path(), ec);
  }
  // Written aside and renamed, so a reader never sees half a file.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(c.samples.data()),
            static_cast<std::streamsize>(c.samples.size() * sizeof(int16_t)));
    if (!f) {
      engine::Log("AUDIO: [" + std::string(r.name) + "] cannot write the sound cache " + tmp);
      f.close();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    engine::Log("AUDIO: [" + std::string(r.name) + "] cannot store the sound cache " + path + " (" +
                ec.message() + ")");
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::shared_ptr<engine::AudioClip> Make(const Recipe& r, const std::string& dir) {
  if (dir.empty()) {
    if (r.stream)
      engine::Log("AUDIO: [" + std::string(r.name) + "] no sound cache to stream from; held in memory");
    return r.make();
  }
  if (r.stream) {
    if (auto streamed = StreamCached(dir, r)) return streamed;
  } else if (auto cached = LoadCached(dir, r)) {
    return cached;
  }
  auto made = r.make();
  // Only a clip of the size the table promises is worth keeping.
  bool stored = made && made->channels == r.channels &&
                made->samples.size() == static_cast<size_t>(r.frames) * static_cast<size_t>(r.channels) &&
                StoreCached(dir, r, *made);
  if (r.stream && made) {
    // From now on the file is the sound: the samples just made are let go.
    if (stored) {
      if (auto streamed = StreamCached(dir, r)) return streamed;
    }
    engine::Log("AUDIO: [" + std::string(r.name) + "] cannot be streamed from " + dir + "; held in memory");
  }
  return made;
}

const Recipe* Find(const std::string& name) {
  for (const Recipe& r : kRecipes) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<const engine::AudioClip> LoadOrMakeSound(const std::string& name,
                                                          const std::string& cacheDir) {
  const Recipe* recipe = Find(name);
  if (!recipe) {
    engine::Log("AUDIO: [" + name + "] no such sound");
    return nullptr;
  }
  return Make(*recipe, cacheDir);
}

std::shared_ptr<engine::AudioClip> GenerateSound(const std::string& name) {
  const Recipe* recipe = Find(name);
  return recipe ? recipe->make() : nullptr;
}

std::shared_ptr<const engine::AudioClip> Sound(const std::string& name) {
  // One slot per recipe; call_once lets a worker build the music while the main thread takes a
  // click that is already made, without either waiting on the other.
  struct Slot {
    std::once_flag once;
    std::shared_ptr<const engine::AudioClip> clip;
  };
  static Slot slots[std::size(kRecipes)];
  const Recipe* recipe = Find(name);
  if (!recipe) {
    engine::Log("AUDIO: [" + name + "] no such sound");
    return nullptr;
  }
  if (gSilent) {
    static Slot silent[std::size(kRecipes)];
    Slot& slot = silent[recipe - kRecipes];
    std::call_once(slot.once, [&] {
      auto c = std::make_shared<engine::AudioClip>();
      c->name = recipe->name;
      c->sampleRate = kRate;
      c->channels = recipe->channels;
      c->silentLength = static_cast<double>(recipe->frames) / kRate;
      slot.clip = c;
    });
    return slot.clip;
  }
  Slot& slot = slots[recipe - kRecipes];
  std::call_once(slot.once, [&] {
    std::string dir;
    {
      std::lock_guard<std::mutex> lock(gCacheMutex);
      dir = gCacheDir;
    }
    slot.clip = Make(*recipe, dir);
  });
  return slot.clip;
}

void SetSoundCacheDirectory(const std::string& dir) {
  std::lock_guard<std::mutex> lock(gCacheMutex);
  gCacheDir = dir;
}

std::string DefaultSoundCacheDirectory() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/lanternrail/sounds";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/lanternrail/sounds";
  return "";
}

void SetSoundsSilent(bool silent) { gSilent = silent; }
bool SoundsSilent() { return gSilent; }

std::future<void> PrepareSoundsAsync() {
  // The music first: it is the longest to make and the first clip a level asks for.
  return std::async(std::launch::async, [] {
    Sound("music");
    for (const Recipe& r : kRecipes) Sound(r.name);
  });
}

const std::vector<std::string>& SoundNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Recipe& r : kRecipes) v.push_back(r.name);
    return v;
  }();
  return names;
}

bool IsLoopingSound(const std::string& name) {
  const Recipe* recipe = Find(name);
  return recipe && recipe->loop;
}

}  // namespace content
