// Frame time of the desktop renderer on real levels: the InGame scene of a level with its full
// head-up display, drawn 1280x720 offscreen, the view placed in turn at fixed points along the
// line (where the train camera would ride). Each iteration is one engine frame, drawn, finished
// on the GPU and presented. Goal on the software GL of the build machine, pinned to one core
// (taskset -c 3): a median of at most 8 ms on the heaviest level.
// Counters: median and 99th percentile frame time, the median CPU time of the process per frame
// (steadier than wall time on a loaded machine), triangles and draw calls per frame (means over
// the points), and the triangles of the whole line for comparison.
// LR_BENCH_SHOT=file.png writes the frame at the first point for a look; LR_BENCH_SIZE=WxH draws at
// another size than 1280x720. LR_BENCH_LEVEL=N makes the "heaviest" case draw level N instead of
// the one with the longest line.
// BM_RenderParts splits the frame on level 2: 0 everything, 1 the world without the interface,
// 2 the interface over the sky alone (no world meshes), 3 neither (clearing and presenting only),
// 4 everything but the sky (a plain clear instead), 5 the sky alone over the whole view, which
// tells fill from geometry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/levels/LevelLoader.h"
#include "engine/backend/SdlPlatform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/state/GameData.h"

namespace content {
void RegisterInGame();
}

using namespace engine;

namespace {

constexpr int kPoints = 12;

// The level whose line is longest: the most rails, ties and scenery to cull.
int HeaviestLevel() {
  int best = 2;
  float bestLength = 0;
  for (int n = 0; n <= 20; ++n) {
    content::LevelLoadResult r = content::LoadLevelFile(content::LevelFilePath(n));
    if (r.ok && r.line.Length() > bestLength) {
      bestLength = r.line.Length();
      best = n;
    }
  }
  return best;
}

struct View {
  Vec3 position;
  Quat rotation;
};

// Points spread along the line, each a little behind and above the rails, looking ahead.
std::vector<View> ViewsAlong(const content::LevelLine& line) {
  std::vector<View> views;
  float length = line.Length();
  for (int i = 0; i < kPoints; ++i) {
    float d = length * (static_cast<float>(i) + 0.5f) / kPoints;
    const content::PieceDef* piece = &line.pieces.front();
    for (const auto& p : line.pieces)
      if (p.startDistance <= d) piece = &p;
    float heading = 0;
    Vec3 at = content::PointAlong(*piece, d - piece->startDistance, &heading);
    Quat q = Quat::Euler(8, heading, 0);
    views.push_back({at + q * Vec3{-0.4f, 4.4f, -9.8f}, q});
  }
  return views;
}

int ChosenLevel(int64_t arg) {
  if (arg >= 0) return static_cast<int>(arg);
  if (const char* env = std::getenv("LR_BENCH_LEVEL")) {
    char* end = nullptr;
    long n = std::strtol(env, &end, 10);
    if (end != env && *end == 0 && n >= 0 && n <= 20) return static_cast<int>(n);
  }
  return HeaviestLevel();
}

// LR_BENCH_SIZE=WxH draws at another size: frames at a quarter of the pixels tell the cost of
// the pixels from the cost of the geometry and the game's own work, which do not shrink with it.
void ScreenSizeFromEnv(int& width, int& height) {
  const char* env = std::getenv("LR_BENCH_SIZE");
  if (!env) return;
  int w = 0, h = 0;
  char tail = 0;
  if (std::sscanf(env, "%dx%d%c", &w, &h, &tail) == 2 && w >= 16 && h >= 16 && w <= 7680 && h <= 4320) {
    width = w;
    height = h;
  } else if (static bool said = false; !said) {
    said = true;
    std::fprintf(stderr, "LR_BENCH_SIZE=%s is not WxH (16x16 to 7680x4320); drawing at %dx%d\n", env, width, height);
  }
}

enum class Parts { All, WorldOnly, InterfaceOnly, Nothing, NoSky, SkyOnly };

void RenderLevel(benchmark::State& state, int level, Parts parts) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  content::LevelLoadResult lr = content::LoadLevelFile(content::LevelFilePath(level));
  if (!lr.ok || lr.line.pieces.empty()) {
    state.SkipWithError(("level does not load: " + lr.error).c_str());
    return;
  }
  std::vector<View> views = ViewsAlong(lr.line);

  SdlPlatformOptions o;
  o.width = 1280;
  o.height = 720;
  ScreenSizeFromEnv(o.width, o.height);
  o.vsync = false;
  o.fpsCap = 0;
  o.hidden = true;
  std::string error;
  std::unique_ptr<SdlPlatform> platform = SdlPlatform::Create(o, &error);
  if (!platform) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  auto store = Store::OpenInMemory();
  Prefs::SetCurrent(store.get());
  game::GameData::SetLevel(level);
  SetLogEcho(false);
  content::RegisterInGame();
  {
    auto eng = std::make_unique<Engine>();
    content::InstallSystems(*eng, false);
    platform->Attach(*eng);
    eng->LoadSceneNow("InGame");
    Object* cam = eng->Find("TrainCam");
    Renderer* renderer = eng->GetSystem<Renderer>();
    if (!cam || !renderer) {
      state.SkipWithError("the level has no train camera or no renderer");
      Prefs::SetCurrent(nullptr);
      return;
    }
    auto place = [&](size_t i) {
      cam->SetPosition(views[i % views.size()].position);
      cam->SetRotation(views[i % views.size()].rotation);
    };
    // The driving view: a level that opens on the carriage panel is let go as a player would.
    for (int f = 0; f < 30; ++f) eng->Step(1.0 / 60);
    if (Object* close = eng->Find("OnCloseCarraigePanel"); close && close->ActiveInHierarchy())
      if (EventSystem* es = eng->GetSystem<EventSystem>(); es && es->TapObject(close, nullptr))
        for (int f = 0; f < 60; ++f) eng->Step(1.0 / 60);
    // Then what the case leaves out.
    if (parts == Parts::WorldOnly)
      for (Canvas* c : Canvas::RootCanvases()) c->gameObject->SetActive(false);
    if (parts == Parts::InterfaceOnly) cam->GetComponent<Camera>()->cullingMask = 0;
    if (parts == Parts::SkyOnly) {
      for (Canvas* c : Canvas::RootCanvases()) c->gameObject->SetActive(false);
      cam->GetComponent<Camera>()->cullingMask = 0;
    }
    if (parts == Parts::NoSky) cam->GetComponent<Camera>()->clearFlags = CameraClear::SolidColor;
    if (parts == Parts::Nothing) {
      for (Canvas* c : Canvas::RootCanvases()) c->gameObject->SetActive(false);
      for (Camera* c : Camera::AllCameras()) c->SetEnabled(false);
    }
    // Uploads, atlases and the first visit of every point happen here, not in the timing.
    for (size_t i = 0; i < views.size() + 3; ++i) {
      place(i);
      eng->Step(1.0 / 60);
      platform->Present();
    }
    if (const char* shot = std::getenv("LR_BENCH_SHOT")) {
      place(0);
      eng->Step(1.0 / 60);
      platform->Present();
      platform->Screenshot(shot);
    }
    double lineTriangles = 0;
    for (const Ref<MeshRenderer>& r : MeshRenderer::All())
      if (r && r->mesh && r->IsActiveAndEnabled()) lineTriangles += static_cast<double>(r->mesh->TriangleCount());

    // The machine is shared: wall time counts the waits for the core as well, so the CPU time
    // the whole process (driver threads included) spent on the frame is reported beside it.
    auto cpuNow = [] {
      timespec t{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
      return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    std::vector<double> ms, cpu;
    double triangles = 0, drawCalls = 0;
    size_t i = 0;
    for (auto _ : state) {
      auto t0 = std::chrono::steady_clock::now();
      double c0 = cpuNow();
      place(i++);
      eng->Step(1.0 / 60);
      gl.Finish();
      platform->Present();
      auto t1 = std::chrono::steady_clock::now();
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      cpu.push_back(cpuNow() - c0);
      triangles += renderer->LastStats().triangles;
      drawCalls += renderer->LastDrawCalls();
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    if (!cpu.empty()) state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    if (!ms.empty()) {
      double n = static_cast<double>(ms.size());
      state.counters["median_ms"] = ms[ms.size() / 2];
      state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
      state.counters["triangles"] = triangles / n;
      state.counters["draw_calls"] = drawCalls / n;
    }
    state.counters["level"] = level;
    state.counters["line_triangles"] = lineTriangles;
  }
  Prefs::SetCurrent(nullptr);
}

void BM_RenderLevel(benchmark::State& state) { RenderLevel(state, ChosenLevel(state.range(0)), Parts::All); }
// Level 2 (the one the first figures were taken on) and the heaviest level (-1), both as driven:
// the carriage panel a level may open on is closed first.
BENCHMARK(BM_RenderLevel)->Arg(2)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_RenderParts(benchmark::State& state) { RenderLevel(state, 2, static_cast<Parts>(state.range(0))); }
BENCHMARK(BM_RenderParts)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
