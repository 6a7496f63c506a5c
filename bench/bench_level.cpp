// A whole level played headless as fast as the machine allows: the level scene loads, the
// throttle is held wide open and frames of 1/60 s run until the countdown expires. Reported as
// simulated seconds per wall second, and separately as the cost of one frame and of a load.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "game/level/GameManager.h"
#include "game/state/GameData.h"
#include "packages/track/TrackSystem.h"
#include "packages/tween/TweenSystem.h"

namespace content {
void RegisterInGame();
}

namespace {

constexpr double kFrame = 1.0 / 60;

struct Level {
  std::unique_ptr<engine::Store> store = engine::Store::OpenInMemory();
  std::unique_ptr<engine::Engine> eng;

  explicit Level(int level) {
    engine::Prefs::SetCurrent(store.get());
    game::GameData::SetLevel(level);
    game::GameData::SetTrainSpeed(1, 140);
    engine::SetLogEcho(false);
    content::RegisterInGame();
    eng = std::make_unique<engine::Engine>();
    content::InstallSystems(*eng, true);
    if (!eng->GetSystem<engine::InputSystem>()) eng->AddSystem(std::make_unique<engine::InputSystem>());
    if (!eng->GetSystem<engine::EventSystem>()) eng->AddSystem(std::make_unique<engine::EventSystem>());
    if (!eng->GetSystem<engine::PhysicsWorld>()) eng->AddSystem(std::make_unique<engine::PhysicsWorld>());
    if (!eng->GetSystem<track::TrackSystem>()) eng->AddSystem(std::make_unique<track::TrackSystem>());
    if (!eng->GetSystem<tween::TweenSystem>()) eng->AddSystem(std::make_unique<tween::TweenSystem>());
    eng->LoadSceneNow("InGame");
  }
  ~Level() {
    eng.reset();
    engine::Prefs::SetCurrent(nullptr);
  }
  void OpenThrottle() {
    game::GameManager* gm = game::GameManager::instance.Get();
    if (gm && gm->speedSlider) gm->speedSlider->SetValue(gm->speedSlider->MaxValue());
  }
  bool Expired() const {
    game::GameManager* gm = game::GameManager::instance.Get();
    return !gm || (engine::Time::Now() > 1 && gm->currentTime <= 0);
  }
};

// One whole level per iteration, load included.
void BM_LevelUntilCountdownExpires(benchmark::State& state) {
  int level = static_cast<int>(state.range(0));
  double simulated = 0;
  long frames = 0;
  for (auto _ : state) {
    Level l(level);
    l.eng->Step(kFrame);
    l.OpenThrottle();
    while (!l.Expired() && frames < 100000000) {
      l.eng->Step(kFrame);
      ++frames;
    }
    simulated += engine::Time::Now();
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelUntilCountdownExpires)->Arg(2)->Arg(7)->Unit(benchmark::kMillisecond);

// The cost of one frame of driving with the throttle open.
void BM_InGameFrame(benchmark::State& state) {
  Level l(2);
  l.eng->Step(kFrame);
  l.OpenThrottle();
  for (auto _ : state) l.eng->Step(kFrame);
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InGameFrame)->Unit(benchmark::kMicrosecond);

// Building the scene and its first frame (level files are read once per run, then cached).
void BM_InGameLoad(benchmark::State& state) {
  for (auto _ : state) {
    Level l(2);
    l.eng->Step(kFrame);
  }
}
BENCHMARK(BM_InGameLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
