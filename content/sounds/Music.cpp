#include "content/sounds/Music.h"

#include <cmath>
#include <vector>

#include "content/sounds/Synth.h"

namespace content {

namespace {

using namespace synth;

// 80 beats a minute, eight bars of four: 24 s, one chord a bar.
constexpr float kBeat = 0.75f;
constexpr float kBar = 4 * kBeat;
constexpr int kBars = 8;

struct Chord {
  int bass;
  int pad[4];
};
// Cmaj7 Am7 Fmaj7 G6 | Cmaj7 Em7 Fmaj7 G7: the G7 leans back into the first bar.
const Chord kChords[kBars] = {
    {48, {60, 64, 67, 71}}, {45, {57, 60, 64, 67}}, {41, {53, 57, 60, 64}}, {43, {55, 59, 62, 64}},
    {48, {60, 64, 67, 71}}, {40, {52, 55, 59, 62}}, {41, {53, 57, 60, 64}}, {43, {55, 59, 62, 65}},
};

struct Note {
  int bar;
  float beat;
  int midi;
  float beats;
};
const Note kMelody[] = {
    {0, 0, 76, 1.5f},    {0, 1.5f, 74, 0.5f}, {0, 2, 72, 1}, {0, 3, 67, 1},    {1, 0, 69, 1.5f},
    {1, 1.5f, 72, 0.5f}, {1, 2, 76, 2},       {2, 0, 74, 1}, {2, 1, 72, 1},    {2, 2, 69, 1},
    {2, 3, 72, 1},       {3, 0, 74, 2},       {3, 2, 67, 1}, {3, 3, 71, 1},    {4, 0, 76, 1},
    {4, 1, 79, 1},       {4, 2, 76, 1},       {4, 3, 74, 1}, {5, 0, 76, 1.5f}, {5, 1.5f, 74, 0.5f},
    {5, 2, 71, 2},       {6, 0, 69, 1},       {6, 1, 72, 1}, {6, 2, 77, 1},    {6, 3, 76, 1},
    {7, 0, 74, 2},       {7, 2, 71, 1},       {7, 3, 74, 1},
};

int Frames(float seconds) { return static_cast<int>(seconds * kRate + 0.5f); }

// Writes one note into a loop buffer; whatever runs past the end comes round to the start.
// The voice is called with frames 0, 1, 2, ... in order, so it may keep running state.
template <class Voice>
void Render(std::vector<float>& loop, float start, float seconds, Voice voice) {
  int n = static_cast<int>(loop.size());
  int i = Frames(start) % n;
  int count = Frames(seconds);
  for (int k = 0; k < count; ++k) {
    loop[i] += voice(k);
    if (++i == n) i = 0;
  }
}

// Multiplies by exp(-1/(tau*rate)) each frame: the decay of Strike without an exp per sample.
float DecayStep(float tau) { return std::exp(-1.0f / (tau * kRate)); }

}  // namespace

std::shared_ptr<engine::AudioClip> MakeMusicLoop() {
  const int n = Frames(kBars * kBar);
  // Each stem is made, summed into the mix (in the same order, so the same samples) and let go
  // before the next one is made: the loop is long, and holding every stem beside the mix was most
  // of the menu's peak memory.
  auto release = [](std::vector<float>& v) { std::vector<float>().swap(v); };
  std::vector<float> stereo(2 * static_cast<size_t>(n));
  std::vector<float> padL(n), padR(n);

  // Pads: two saws per note, detuned a few cents and spread left and right, fading in slowly and
  // overlapping the next chord so the changes breathe.
  for (int bar = 0; bar < kBars; ++bar) {
    for (int midi : kChords[bar].pad) {
      double hz = MidiToHz(static_cast<float>(midi));
      const float length = kBar + 1.2f;
      Saw a, b;
      int i = Frames(bar * kBar - 0.3f + kBars * kBar) % n;  // starts just before the bar
      int count = Frames(length);
      for (int k = 0; k < count; ++k) {
        float env = Gate(static_cast<float>(k) / kRate, 0.9f, length, 1.3f) * 0.25f;
        float va = a.Next(hz * 1.004) * env;
        float vb = b.Next(hz * 0.996) * env;
        padL[i] += va * 0.7f + vb * 0.3f;
        padR[i] += va * 0.3f + vb * 0.7f;
        if (++i == n) i = 0;
      }
    }
  }
  Biquad warmL, warmR;
  warmL.LowPass(1100.0f, 0.6f);
  warmR.LowPass(1100.0f, 0.6f);
  ProcessLooped(padL, warmL);
  ProcessLooped(padR, warmR);
  for (int i = 0; i < n; ++i) {
    stereo[2 * i] = padL[i] * 0.55f;
    stereo[2 * i + 1] = padR[i] * 0.55f;
  }
  release(padL);
  release(padR);

  // Bass: a round sine with two soft harmonics; root, a fifth as a pickup, root again.
  std::vector<float> bass(n);
  for (int bar = 0; bar < kBars; ++bar) {
    int root = kChords[bar].bass;
    const Note line[] = {{bar, 0, root, 2.5f}, {bar, 2.5f, root + 7, 0.5f}, {bar, 3, root, 1}};
    for (const Note& note : line) {
      double hz = MidiToHz(static_cast<float>(note.midi));
      float held = note.beats * kBeat;
      const float fall = DecayStep(0.8f);
      float decay = 1;
      Render(bass, bar * kBar + note.beat * kBeat, held + 0.3f, [=](int k) mutable {
        float t = static_cast<float>(k) / kRate;
        double turns = hz * t;
        float tone = FastSin(turns) + 0.3f * FastSin(2 * turns) + 0.1f * FastSin(3 * turns);
        float attack = t < 0.01f ? t / 0.01f : 1.0f;
        decay *= fall;
        return tone * attack * decay * Gate(t, 0.001f, held + 0.3f, 0.3f);
      });
    }
  }

  for (int i = 0; i < n; ++i) {
    float centre = bass[i] * 0.5f;
    stereo[2 * i] += centre;
    stereo[2 * i + 1] += centre;
  }
  release(bass);

  // Melody: a two-operator electric piano; the bright attack fades into a pure tone.
  std::vector<float> keys(n);
  for (const Note& note : kMelody) {
    double hz = MidiToHz(static_cast<float>(note.midi));
    float held = note.beats * kBeat;
    float length = held + 0.6f;
    const float brightFall = DecayStep(0.3f), fall = DecayStep(1.1f);
    float bright = 1, decay = 1;
    Render(keys, note.bar * kBar + note.beat * kBeat, length, [=](int k) mutable {
      float t = static_cast<float>(k) / kRate;
      float index = 1.6f * bright + 0.15f;
      float mod = FastSin(hz * t) * index * (1.0f / kTwoPi);
      float tone = FastSin(hz * t + mod);
      float attack = t < 0.004f ? t / 0.004f : 1.0f;
      bright *= brightFall;
      decay *= fall;
      return tone * attack * decay * Gate(t, 0.001f, length, 0.6f);
    });
  }
  // A dotted-eighth echo on the melody, round the loop like everything else.
  {
    const int delay = Frames(0.75f * kBeat);
    std::vector<float> echo(n);
    for (int lap = 0; lap < 2; ++lap) {
      for (int i = 0; i < n; ++i) {
        int from = (i - delay + n) % n;
        echo[i] = (keys[from] + echo[from]) * 0.35f;
      }
    }
    for (int i = 0; i < n; ++i) keys[i] += echo[i];
  }
  for (int i = 0; i < n; ++i) {
    stereo[2 * i] += keys[i] * 0.32f;
    stereo[2 * i + 1] += keys[i] * 0.4f;
  }
  release(keys);

  // Shaker on the off-beats, very soft, just so the loop moves.
  std::vector<float> shaker(n);
  {
    Rng rng(0x5AA7E);
    std::vector<float> hiss(n);
    for (float& h : hiss) h = rng.Signed();
    Biquad airy;
    airy.HighPass(6500.0f, 0.7f);
    ProcessLooped(hiss, airy);
    for (int beat = 0; beat < kBars * 4; ++beat) {
      float accent = beat % 2 == 0 ? 1.0f : 0.7f;
      int first = Frames((beat + 0.5f) * kBeat);
      int count = Frames(0.12f);
      for (int k = 0; k < count; ++k) {
        int i = (first + k) % n;
        shaker[i] += hiss[i] * Strike(static_cast<float>(k) / kRate, 0.003f, 0.03f) * accent;
      }
    }
  }

  for (int i = 0; i < n; ++i) {
    stereo[2 * i] += shaker[i] * 0.3f;
    stereo[2 * i + 1] += shaker[i] * 0.22f;
  }
  release(shaker);

  AddLoopedReverb(stereo, 0.75f, 0.45f, 0.35f);
  return MakeClip("music", stereo, 2, 0.6f);
}

}  // namespace content
