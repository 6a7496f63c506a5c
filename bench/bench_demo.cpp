// The driving demo's game logic and physics per frame, headless: the village with 20 monsters
// from the spawner and 20 snowmen, the car driven with the up arrow and steered left and right
// so it passes snowmen, pads and houses. Each benchmark iteration is one frame of 1/60 s; the
// frame times are also kept so the 99th percentile can be reported (the goal is 1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "content/Content.h"
#include "content/demo/DemoScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace {

constexpr double kFrame = 1.0 / 60;

void BM_DemoFrame(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Input::Reset();
  content::RegisterAll();
  auto eng = std::make_unique<engine::Engine>();
  content::InstallSystems(*eng, true);
  content::DemoOptions o;
  o.variant = 1;
  o.ghosts = 20;
  o.snowmen = 20;
  o.ui = false;
  engine::Engine::RegisterScene("DemoBench", [o](engine::Scene& s) { content::BuildDemo(s, o); });
  eng->LoadSceneNow("DemoBench");
  for (int i = 0; i < 30; ++i) eng->Step(kFrame);  // settle and spawn
  engine::Input::FeedKey(engine::KeyCode::Up, true);
  std::vector<double> times;
  times.reserve(20000);
  long frame = 0;
  for (auto _ : state) {
    // Weave: a second of left, a second straight, a second of right.
    int phase = static_cast<int>(frame / 60 % 4);
    engine::Input::FeedKey(engine::KeyCode::Left, phase == 1);
    engine::Input::FeedKey(engine::KeyCode::Right, phase == 3);
    auto t0 = std::chrono::steady_clock::now();
    eng->Step(kFrame);
    auto t1 = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    ++frame;
    // Start again at the village gate before the road runs out.
    if (frame % 1200 == 0) {
      state.PauseTiming();
      eng->LoadSceneNow("DemoBench");
      for (int i = 0; i < 30; ++i) eng->Step(kFrame);
      state.ResumeTiming();
    }
  }
  engine::Input::Reset();
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["max_ms"] = times.back();
  }
}
BENCHMARK(BM_DemoFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
