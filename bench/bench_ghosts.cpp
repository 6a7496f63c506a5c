// Ghosts in a real level, headless: the cost of one frame of game logic (ghost updates, the
// physics of their bodies, trigger contacts, and everything else a level frame runs) with the
// level's own spawner running, and with 200 ghosts awake and stalking the train. Each case also
// reports the frame time at the 99th percentile, taken from the frames it timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/Slider.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "game/world/CreateZombieAround.h"
#include "game/world/zombie.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Level {
  std::unique_ptr<engine::Store> store = engine::Store::OpenInMemory();
  std::unique_ptr<engine::Engine> eng;

  explicit Level(int level) {
    engine::Prefs::SetCurrent(store.get());
    game::GameData::SetLevel(level);
    game::GameData::SetMode(1);
    game::GameData::SetTrainSpeed(1, 140);
    engine::SetLogEcho(false);
    content::RegisterAll();
    eng = std::make_unique<engine::Engine>();
    content::InstallSystems(*eng, true);
    eng->LoadSceneNow("InGame");
    eng->Step(kFrame);
  }
  ~Level() {
    eng.reset();
    engine::Prefs::SetCurrent(nullptr);
  }
  game::GameManager* Gm() { return game::GameManager::instance.Get(); }
};

void Report(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p99_us"] = us[std::min(us.size() - 1, static_cast<size_t>(std::ceil(us.size() * 0.99)) - 1)];
  state.counters["p50_us"] = us[us.size() / 2];
}

template <class F>
void TimedFrames(benchmark::State& state, Level& l, F&& perFrame) {
  std::vector<double> us;
  us.reserve(8192);
  for (auto _ : state) {
    perFrame();
    auto t0 = std::chrono::steady_clock::now();
    l.eng->Step(kFrame);
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  Report(state, us);
}

// A real level as played: the spawner started the way the carriage panel starts it, the
// throttle open, ghosts rising, hitting the train and coming back. Health is kept up so the
// level runs on for the whole measurement.
void BM_LevelWithSpawner(benchmark::State& state) {
  Level l(static_cast<int>(state.range(0)));
  game::GameManager* gm = l.Gm();
  if (auto* sp = game::CreateZombieAround::instance.Get()) sp->SpawnMany();
  if (gm && gm->speedSlider) gm->speedSlider->SetValue(gm->speedSlider->MaxValue() * 0.6f);
  for (int i = 0; i < 60 * 20; ++i) l.eng->Step(kFrame);
  TimedFrames(state, l, [&] {
    if (gm) gm->currentHealth = 100;
  });
  state.counters["ghosts"] = static_cast<double>(l.eng->FindObjectsOfType<game::zombie>().size());
}
BENCHMARK(BM_LevelWithSpawner)->Arg(2)->Arg(12)->Arg(20)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The same level frame with no ghosts at all: what the ghosts add is the difference.
void BM_LevelWithoutGhosts(benchmark::State& state) {
  Level l(static_cast<int>(state.range(0)));
  game::GameManager* gm = l.Gm();
  if (gm && gm->speedSlider) gm->speedSlider->SetValue(gm->speedSlider->MaxValue() * 0.6f);
  for (int i = 0; i < 60 * 20; ++i) l.eng->Step(kFrame);
  TimedFrames(state, l, [] {});
}
BENCHMARK(BM_LevelWithoutGhosts)->Arg(2)->Arg(12)->Arg(20)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// 200 ghosts awake around the standing train, stalking it and charging when close. A ghost that
// reaches the train bursts and (level 2) comes back 5 s later, so the count stays near 200.
void BM_TwoHundredGhostsStalking(benchmark::State& state) {
  Level l(2);
  game::GameManager* gm = l.Gm();
  game::CreateZombieAround* sp = game::CreateZombieAround::instance.Get();
  engine::Object* train = l.eng->ActiveScene().FindByPath("Train");
  if (!sp || !train) {
    state.SkipWithError("no spawner or train in the level");
    return;
  }
  engine::Vec3 c = train->Position();
  for (int i = 0; i < 200; ++i) {
    engine::Object* g = sp->CreateGhost();
    float a = static_cast<float>(i) * 0.618f * 6.2831853f;
    float r = 14 + static_cast<float>(i % 20) * 1.5f;
    g->SetPosition({c.x + r * std::sin(a), c.y - 0.35f, c.z + r * std::cos(a)});
  }
  for (int i = 0; i < 120; ++i) l.eng->Step(kFrame);
  int awake = 0;
  for (auto* z : l.eng->FindObjectsOfType<game::zombie>()) awake += z->behaviour != "hidden";
  state.counters["awake_at_start"] = awake;
  TimedFrames(state, l, [&] {
    if (gm) gm->currentHealth = 100;
  });
}
BENCHMARK(BM_TwoHundredGhostsStalking)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
