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
