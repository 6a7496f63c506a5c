// Whole levels played headless, as fast as the machine allows, with the cold start kept apart
// from the steady simulation:
// - BM_ColdStart: the first load of the process (level files read, sounds and meshes made, the
//   scene built) and its first frame. Runs once, before anything else has warmed a cache.
// - BM_DriveWholeLevel/N: level N loaded outside the timing, then driven with the throttle open
//   from the start until the train stands at the end of the line or the countdown expires.
//   Reported as simulated seconds per wall second. Goal: at least 2,000 for every level.
// - BM_InGameFrame/K: one frame of driving on level 2, and on level 2 laid K times over (a line
//   K times longer). Goal: the frame costs the same within 20 % whatever the length.
// - BM_InGameLoad: building the scene and its first frame once the files are cached.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "content/levels/LevelLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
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
  engine::Vec3 TrainPosition() const {
    game::GameManager* gm = game::GameManager::instance.Get();
    return gm && gm->trainAsQ ? gm->trainAsQ->Position() : engine::Vec3{};
  }
};

// Level 2 laid `times` over, head to tail, with its markers on every copy, in a folder beside the
// other levels (which are copied as they are, so the scene builds the same).
std::string LongLineFolder(int times) {
  std::string dir = (std::filesystem::temp_directory_path() / ("lr-bench-levels-x" + std::to_string(times))).string();
  std::filesystem::create_directories(dir);
  content::SetLevelDirectory("");
  for (int n = 0; n <= 20; ++n) {
    std::string from = content::LevelFilePath(n);
    std::string to = dir + "/" + std::filesystem::path(from).filename().string();
    if (n != 2) {
      std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
      continue;
    }
    std::ifstream in(from);
    nlohmann::json j = nlohmann::json::parse(in);
    nlohmann::json pieces = nlohmann::json::array(), markers = nlohmann::json::array();
    for (int k = 0; k < times; ++k) {
      std::string tag = k == 0 ? "" : "-r" + std::to_string(k);
      for (nlohmann::json p : j["pieces"]) {
        p["id"] = p["id"].get<std::string>() + tag;
        pieces.push_back(p);
      }
      for (nlohmann::json m : j["markers"]) {
        m["id"] = m["id"].get<std::string>() + tag;
        m["piece"] = m["piece"].get<std::string>() + tag;
        markers.push_back(m);
      }
    }
    j["pieces"] = pieces;
    j["markers"] = markers;
    std::ofstream(to) << j.dump(1);
  }
  return dir;
}

void BM_ColdStart(benchmark::State& state) {
  for (auto _ : state) {
    Level l(2);
    l.eng->Step(kFrame);
  }
}
// Registered first: only the first iteration of a process is cold.
BENCHMARK(BM_ColdStart)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DriveWholeLevel(benchmark::State& state) {
  int level = static_cast<int>(state.range(0));
  double simulated = 0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto l = std::make_unique<Level>(level);
    l->eng->Step(kFrame);
    l->OpenThrottle();
    double t0 = engine::Time::Now();
    state.ResumeTiming();
    // Until the train has stood still for a second after moving (the buffer stop), or time is up.
    engine::Vec3 last = l->TrainPosition();
    int still = 0;
    bool moved = false;
    while (!l->Expired() && still < 60 && frames < 100000000) {
      l->eng->Step(kFrame);
      ++frames;
      engine::Vec3 p = l->TrainPosition();
      if ((p - last).SqrLength() > 1e-8f) {
        moved = true;
        still = 0;
      } else if (moved) {
        ++still;
      }
      last = p;
    }
    simulated += engine::Time::Now() - t0;
    state.PauseTiming();
    l.reset();
    state.ResumeTiming();
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["sim_s_per_level"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DriveWholeLevel)->DenseRange(0, 20)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of driving with the throttle open, a few seconds into the level.
void BM_InGameFrame(benchmark::State& state) {
  int times = static_cast<int>(state.range(0));
  content::SetLevelDirectory(times > 1 ? LongLineFolder(times) : "");
  {
    Level l(2);
    auto t0 = std::chrono::steady_clock::now();
    l.eng->Step(kFrame);
    state.counters["frame0_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    l.OpenThrottle();
    for (int i = 0; i < 180; ++i) l.eng->Step(kFrame);
    for (auto _ : state) l.eng->Step(kFrame);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    state.counters["line_m"] = content::LoadLevelFile(content::LevelFilePath(2)).line.Length();
  }
  content::SetLevelDirectory("");
}
BENCHMARK(BM_InGameFrame)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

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
