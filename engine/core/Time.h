// The clocks. Scaled time is what the game runs on (it stands still while the time scale is 0);
// unscaled and realtime clocks keep going. The engine advances them once per frame, and by the
// fixed step inside physics steps, so a test that drives a fixed frame time gets exact values.
#pragma once
#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;          // scaled seconds since the engine started
  double unscaledTime = 0;  // unscaled seconds since the engine started
  double deltaTime = 0;     // scaled seconds of this frame (the fixed step inside physics steps)
  double unscaledDeltaTime = 0;
  double timeScale = 1;
  double fixedDeltaTime = 0.02;
  double fixedTime = 0;  // scaled time of the current or last physics step
  double levelLoadTime = 0;
  uint64_t frameCount = 0;
  bool inFixedStep = false;

  // Each clock is base + steps x step while its step stays the same, rather than a running sum:
  // 660 frames of 1/60 s are then exactly 11 s, and a countdown needs no slack. A new frame time,
  // time scale or fixed step starts a new run from where the clock stands.
  struct Run {
    double base = 0;
    double step = 0;
    uint64_t count = 0;
    double Advance(double s) {
      if (s != step) {
        base += static_cast<double>(count) * step;
        step = s;
        count = 0;
      }
      ++count;
      return base + static_cast<double>(count) * step;
    }
    void Reset(double at) {
      base = at;
      count = 0;
    }
  };
  Run scaledRun, unscaledRun, fixedRun;
};

class Time {
 public:
  static TimeState& State();
  static double Now() { return State().inFixedStep ? State().fixedTime : State().time; }
  static double Delta() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
  static double Unscaled() { return State().unscaledTime; }
  static double UnscaledDelta() { return State().unscaledDeltaTime; }
  static double Scale() { return State().timeScale; }
  static void SetScale(double s) { State().timeScale = s < 0 ? 0 : s; }
  static double FixedDelta() { return State().fixedDeltaTime; }
  static double SinceLevelLoad() { return State().time - State().levelLoadTime; }
  static double RealtimeSinceStartup() { return State().unscaledTime; }
  static uint64_t FrameCount() { return State().frameCount; }
};

}  // namespace engine
