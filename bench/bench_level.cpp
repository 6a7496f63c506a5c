// Whole levels played headless, as fast as the machine allows, with the cold start kept apart
// from the steady simulation:
// - BM_ColdStart: the first load of the process (level files read, sounds and meshes made, the
//   scene built) and its first frame. Runs once, before anything else has warmed a cache.
// - BM_DriveWholeLevel/N: level N loaded outside the timing, then driven by the autopilot (as a
//   careful player: limits, horn, junction, crossings, ghosts, the station) until the level is
//   completed or failed, or its countdown and the save-me offer have run out. Reported as
//   simulated seconds per wall second (goal: at least 2,000 for every level), and the game's
//   frame (everything a headless frame does: input, physics, the track, every component, the
//   routines, tweens) at p50 and p99 in milliseconds, with the ghosts awake on an average frame.
// - BM_BusiestLevelFrame: the same frame figures again for the level whose run had the most
//   ghosts awake (goal: p99 at most 0.2 ms).
// - BM_InGameFrame/K: one frame of level 2 at full throttle, and of level 2 laid K times over (a
//   line K times longer). Goal: the frame costs the same within 20 % whatever the length. At full
//   throttle the train reaches the first crossing while it is closed, so nearly all measured
//   frames are of the crash that follows, with the failure page up; how the wreck comes to lie
//   (and so how many contacts it keeps) differs from one line length to another.
// - BM_InGameDrive/K: the same comparison while driving: the autopilot drives level 2 and the line
//   K times longer for 90 s after a 3 s warm-up, over the same first stretch (crossings,
//   ghosts, limits); the figures are the median and mean frame over those 5,400 frames, the
//   metres driven and the ghosts woken (the same for both lengths when the play is the same).
// - BM_InGameLoad: building the scene and its first frame once the files are cached.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
#include "engine/ui/Text.h"
#include "game/level/Autopilot.h"
#include "game/level/GameManager.h"
#include "game/world/zombie.h"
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
  // A result page is up and the run has nothing more to show.
  bool Over() const {
    game::GameManager* gm = game::GameManager::instance.Get();
    if (!gm) return true;
    auto up = [](const engine::Ref<engine::Object>& o) { return o && o->ActiveInHierarchy(); };
    return up(gm->levelCompletePage) || up(gm->levelFailedPage);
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
        // A trigger point wakes the crossing or computer train of its own copy.
        if (m.contains("target")) m["target"] = m["target"].get<std::string>() + tag;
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

// What one autopilot run of a level measured.
struct LevelRunFigures {
  double simulated = 0, wall = 0;
  long frames = 0;
  double p50ms = 0, p99ms = 0;
  double awakeGhosts = 0;  // on an average frame
  bool ran = false;
  // What the run did, for telling a faster build that plays the same from one that does not:
  // a hash of the train's place, the ghosts awake, the health and the message line every tenth
  // frame, and of every log line, with the end state beside it.
  uint64_t outcome = 1469598103934665603ull;
  float health = 0;
  int dollars = 0, xp = 0, ghostsWoken = 0;
};

void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}
std::array<LevelRunFigures, 21> gFigures;

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

// The ghosts a walk of the scene would find, taken from the awakened list: walking every object
// of a level between frames would leave the frames that follow measured on a cold cache.
int AwakeGhosts() {
  int n = 0;
  for (game::zombie* z : game::Autopilot::GhostsInSceneOrder()) n += z->behaviour != "hidden";
  return n;
}

// Level `level` with the autopilot at the controls from its first frame (only this level: the
// mode is set back before anything else is built).
std::unique_ptr<Level> DrivenLevel(int level) {
  game::Autopilot::SetStartMode(game::Autopilot::Mode::Drive);
  auto l = std::make_unique<Level>(level);
  game::Autopilot::SetStartMode(game::Autopilot::Mode::Off);
  return l;
}

// Plays level `level` with the autopilot from its first frame to its end; only the frames are
// timed (counting the ghosts between them is not).
LevelRunFigures PlayWithAutopilot(int level) {
  LevelRunFigures f;
  engine::ClearLog();
  auto l = DrivenLevel(level);
  double t0 = engine::Time::Now();
  std::vector<double> frameMs;
  frameMs.reserve(16000);
  long awake = 0;
  // The countdown, the save-me offer and the failure page that follows all fit in this.
  long limit = static_cast<long>((game::GameManager::LevelTimeFor(level) + 20) / kFrame);
  for (long i = 0; i < limit; ++i) {
    auto a = std::chrono::steady_clock::now();
    l->eng->Step(kFrame);
    auto b = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(b - a).count();
    frameMs.push_back(ms);
    f.wall += ms / 1000;
    if (i % 10 == 0) {
      int now = AwakeGhosts();
      awake += now;
      engine::Vec3 at = l->TrainPosition();
      Mix(f.outcome, &at, sizeof at);
      Mix(f.outcome, &now, sizeof now);
      if (game::GameManager* gm = game::GameManager::instance.Get()) {
        Mix(f.outcome, &gm->currentHealth, sizeof gm->currentHealth);
        if (engine::Text* m = gm->messageTxt.Get()) Mix(f.outcome, m->text.data(), m->text.size());
      }
    }
    if (l->Over()) break;
  }
  for (const std::string& line : engine::LogLines()) Mix(f.outcome, line.data(), line.size());
  if (game::GameManager* gm = game::GameManager::instance.Get()) {
    f.health = gm->currentHealth;
    f.dollars = gm->dollarTaken;
    f.xp = gm->currentXp;
  }
  f.ghostsWoken = static_cast<int>(game::zombie::Awakened().size());
  f.frames = static_cast<long>(frameMs.size());
  f.simulated = engine::Time::Now() - t0;
  f.p50ms = Percentile(frameMs, 0.5);
  f.p99ms = Percentile(frameMs, 0.99);
  f.awakeGhosts = f.frames ? static_cast<double>(awake) * 10 / static_cast<double>(f.frames) : 0;
  f.ran = true;
  return f;
}

void Report(benchmark::State& state, const LevelRunFigures& f, int level) {
  state.counters["sim_s_per_wall_s"] = f.wall > 0 ? f.simulated / f.wall : 0;
  state.counters["sim_s"] = f.simulated;
  state.counters["frame_p50_ms"] = f.p50ms;
  state.counters["frame_p99_ms"] = f.p99ms;
  state.counters["ghosts_awake"] = f.awakeGhosts;
  // LR_BENCH_OUTCOMES=file appends one line per run with what it did, to compare two builds.
  if (const char* path = std::getenv("LR_BENCH_OUTCOMES")) {
    std::ofstream out(path, std::ios::app);
    out << "level " << level << " frames " << f.frames << " sim_s " << f.simulated << " awake " << f.awakeGhosts
        << " woken " << f.ghostsWoken << " health " << f.health << " dollars " << f.dollars << " xp " << f.xp
        << " hash " << std::hex << f.outcome << std::dec << "\n";
  }
}

void BM_DriveWholeLevel(benchmark::State& state) {
  int level = static_cast<int>(state.range(0));
  LevelRunFigures f;
  for (auto _ : state) {
    state.PauseTiming();
    f = PlayWithAutopilot(level);
    state.SetIterationTime(f.wall);
    state.ResumeTiming();
  }
  gFigures[static_cast<size_t>(level)] = f;
  Report(state, f, level);
}
// One whole run per level: the simulation is deterministic, so a second run only measures noise.
BENCHMARK(BM_DriveWholeLevel)->DenseRange(0, 20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BusiestLevelFrame(benchmark::State& state) {
  int busiest = -1;
  for (int n = 0; n <= 20; ++n)
    if (gFigures[static_cast<size_t>(n)].ran &&
        (busiest < 0 || gFigures[static_cast<size_t>(n)].awakeGhosts > gFigures[static_cast<size_t>(busiest)].awakeGhosts))
      busiest = n;
  if (busiest < 0) busiest = 2;  // run on its own: level 2 is the first with ghosts
  LevelRunFigures f;
  for (auto _ : state) {
    state.PauseTiming();
    f = PlayWithAutopilot(busiest);
    state.SetIterationTime(f.wall);
    state.ResumeTiming();
  }
  Report(state, f, busiest);
  state.counters["level"] = busiest;
}
BENCHMARK(BM_BusiestLevelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// One measured frame, kept out of line so a profiler can count the steady frames alone
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*'), apart from the load and warm-up.
[[gnu::noinline]] void MeasuredFrame(engine::Engine& eng) { eng.Step(kFrame); }

// One frame with the throttle open, a few seconds into the level (mostly the crash at the first
// crossing, see the top of the file).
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
    auto* physics = engine::PhysicsWorld::Find(false);
    uint64_t full0 = physics ? physics->FullChecks() : 0;
    double lookedAt = 0;
    for (auto _ : state) {
      MeasuredFrame(*l.eng);
      if (physics) lookedAt += static_cast<double>(physics->CollidersLookedAtLastStep());
    }
    if (physics) {
      // Colliders the physics sync looked at per frame, and the steps that looked at all of them.
      state.counters["colliders_looked_at"] = lookedAt / static_cast<double>(state.iterations());
      state.counters["full_checks"] = static_cast<double>(physics->FullChecks() - full0);
      state.counters["colliders"] = static_cast<double>(physics->ColliderCount());
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    content::LevelLoadResult line = content::LoadLevelFile(content::LevelFilePath(2));
    // A copy the level check refuses is played as a plain straight: say so rather than measure it.
    if (!line.ok) state.SkipWithError(line.error.c_str());
    state.counters["line_m"] = line.line.Length();
  }
  content::SetLevelDirectory("");
}
BENCHMARK(BM_InGameFrame)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

// Driving frames, not the wreck BM_InGameFrame mostly measures: the autopilot drives the short
// and the long line alike, and only the frames of the driving are timed.
void BM_InGameDrive(benchmark::State& state) {
  int times = static_cast<int>(state.range(0));
  content::SetLevelDirectory(times > 1 ? LongLineFolder(times) : "");
  constexpr int kWarmUp = 180, kDriven = 5400;
  for (auto _ : state) {
    engine::ClearLog();
    std::unique_ptr<Level> driven = DrivenLevel(2);
    Level& l = *driven;
    for (int i = 0; i < kWarmUp; ++i) l.eng->Step(kFrame);
    engine::Vec3 from = l.TrainPosition();
    std::vector<double> us;
    us.reserve(kDriven);
    double wall = 0;
    for (int i = 0; i < kDriven && !l.Over(); ++i) {
      auto a = std::chrono::steady_clock::now();
      MeasuredFrame(*l.eng);
      double t = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count();
      us.push_back(t);
      wall += t;
    }
    state.SetIterationTime(wall / 1e6);
    double n = static_cast<double>(std::max<size_t>(us.size(), 1));
    state.counters["frame_us_median"] = Percentile(us, 0.5);
    state.counters["frame_us_mean"] = wall / n;
    state.counters["frames"] = static_cast<double>(us.size());
    state.counters["driven_m"] = engine::Distance(from, l.TrainPosition());
    state.counters["ghosts_woken"] = static_cast<double>(game::zombie::Awakened().size());
    // A run that ended early measured a result page, not driving: say so rather than report it.
    if (static_cast<int>(us.size()) < kDriven) state.SkipWithError("the level ended before the driving was measured");
  }
  content::SetLevelDirectory("");
}
BENCHMARK(BM_InGameDrive)->Arg(1)->Arg(16)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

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
