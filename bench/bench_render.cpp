// Frame time of the desktop renderer on a level-sized scene: a 1280x720 offscreen frame with a
// few hundred meshes (track, ties, trees, houses, a train) and a full HUD (panels, texts, a
// throttle slider, filled bars, buttons, a toast). Each iteration is one engine frame, drawn,
// finished on the GPU and presented. Goal on the software GL of the build machine: a median of
// at most 8 ms, with shared meshes (instanced) and with every mesh unique (one draw each).
// Counters: median and 95th percentile frame time, draw calls and meshes drawn per frame.
// LR_BENCH_SHOT=file.png writes one frame of the scene for a look.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/SdlPlatform.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/GlLoader.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// With unique meshes every object gets its own copy, so nothing can be drawn instanced: the
// worst case for a level whose content shares nothing.
bool gUniqueMeshes = false;

MeshRenderer* Put(Engine& eng, const std::shared_ptr<Mesh>& mesh, Color color, Vec3 pos,
                  Vec3 euler = {}, Vec3 scale = {1, 1, 1}) {
  Object* o = eng.CreateObject("m");
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = gUniqueMeshes ? std::make_shared<Mesh>(*mesh) : mesh;
  r->material.color = color;
  o->SetPosition(pos);
  o->SetEulerAngles(euler);
  o->localScale = scale;
  return r;
}

int BuildWorld(Engine& eng) {
  int count = 0;
  Object* sun = eng.CreateObject("Sun");
  sun->AddComponent<Light>()->color = {1.0f, 0.92f, 0.80f, 1};
  sun->SetEulerAngles({45, 35, 0});
  Object* cam = eng.CreateObject("Camera");
  cam->AddComponent<Camera>()->farClip = 600;
  cam->SetPosition({3.2f, 4.2f, -16});
  cam->SetEulerAngles({10, -8, 0});

  auto ground = MeshGen::Plane(800, 800, 1);
  Put(eng, ground, {0.42f, 0.58f, 0.30f, 1}, {0, 0, 200});
  ++count;
  auto rail = MeshGen::Box({0.08f, 0.14f, 400});
  Put(eng, rail, {0.55f, 0.55f, 0.58f, 1}, {-0.72f, 0.22f, 190});
  Put(eng, rail, {0.55f, 0.55f, 0.58f, 1}, {0.72f, 0.22f, 190});
  count += 2;
  auto tie = MeshGen::Box({2.4f, 0.15f, 0.3f});
  for (int i = 0; i < 200; ++i, ++count) Put(eng, tie, {0.40f, 0.28f, 0.18f, 1}, {0, 0.08f, -10.0f + i * 2.0f});
  auto trunk = MeshGen::WithColor(MeshGen::Cylinder(0.18f, 1.6f, 6), {0.45f, 0.30f, 0.18f, 1});
  auto crown = MeshGen::Faceted(MeshGen::WithColor(MeshGen::Cone(1.2f, 3.0f, 7), {0.22f, 0.48f, 0.22f, 1}));
  Random& rng = eng.Rng();
  for (int i = 0; i < 50; ++i) {
    float side = (i % 2) ? 1.0f : -1.0f;
    float x = side * (6 + rng.Range(0.0f, 30.0f));
    float z = rng.Range(-10.0f, 300.0f);
    Put(eng, trunk, Color::White(), {x, 0.8f, z});
    Put(eng, crown, Color::White(), {x, 3.0f, z});
    count += 2;
  }
  auto house = MeshGen::Box({4, 3, 5});
  auto roof = MeshGen::Faceted(MeshGen::Cone(3.6f, 2.0f, 4));
  for (int i = 0; i < 20; ++i, count += 2) {
    float x = (i % 2 ? 1 : -1) * (12.0f + (i % 5) * 3);
    float z = 10.0f + i * 14.0f;
    Put(eng, house, {0.86f, 0.80f, 0.68f, 1}, {x, 1.5f, z}, {0, i * 17.0f, 0});
    Put(eng, roof, {0.62f, 0.24f, 0.18f, 1}, {x, 4.0f, z}, {0, 45 + i * 17.0f, 0});
  }
  // The train: a locomotive and three carriages of a few parts each.
  auto body = MeshGen::Box({2.6f, 2.6f, 9});
  auto cab = MeshGen::Box({2.4f, 1.2f, 3});
  auto wheel = MeshGen::Cylinder(0.45f, 0.3f, 10);
  for (int c = 0; c < 4; ++c, ++count) {
    float z = 36.0f - c * 10.0f;  // the locomotive leads
    Put(eng, body, c == 0 ? Color{0.75f, 0.16f, 0.12f, 1} : Color{0.20f, 0.35f, 0.55f, 1}, {0, 1.9f, z});
    if (c == 0) Put(eng, cab, {0.2f, 0.2f, 0.22f, 1}, {0, 3.8f, z - 2.5f}), ++count;
    for (int w = 0; w < 4; ++w, ++count)
      Put(eng, wheel, {0.15f, 0.15f, 0.15f, 1}, {(w % 2 ? 1.2f : -1.2f), 0.5f, z + (w < 2 ? 3.0f : -3.0f)},
          {0, 0, 90});
  }
  // Lanterns beside the line glow without light.
  auto lamp = MeshGen::Sphere(0.25f, 6, 8);
  for (int i = 0; i < 30; ++i, ++count) {
    MeshRenderer* r = Put(eng, lamp, {1.0f, 0.85f, 0.5f, 1}, {(i % 2 ? 3.0f : -3.0f), 2.6f, i * 10.0f});
    r->material.emission = {0.9f, 0.6f, 0.2f, 1};
  }
  return count;
}

Object* Rect(Engine& eng, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  Object* o = eng.CreateObject("ui", parent);
  RectTransform* rt = RectTransform::Of(o);
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return o;
}

Text* Label(Engine& eng, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& s, int font,
            TextAnchor align = TextAnchor::MiddleCenter) {
  Text* t = Rect(eng, parent, anchor, pos, size)->AddComponent<Text>();
  t->text = s;
  t->fontSize = font;
  t->alignment = align;
  return t;
}

void BuildHud(Engine& eng) {
  Object* canvas = eng.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  Color panel{0.06f, 0.07f, 0.10f, 0.72f};
  // Top bar: coins, gems, level, timer.
  Object* top = Rect(eng, canvas, {0.5f, 1}, {0, -40}, {1240, 64});
  top->AddComponent<Image>()->color = panel;
  Label(eng, top, {0, 0.5f}, {110, 0}, {200, 50}, "Coins 12,450", 30);
  Label(eng, top, {0, 0.5f}, {330, 0}, {200, 50}, "Gems 38", 30);
  Label(eng, top, {0.5f, 0.5f}, {0, 0}, {300, 50}, "Level 7", 34)->bold = true;
  Label(eng, top, {1, 0.5f}, {-120, 0}, {200, 50}, "02:41", 34);
  // Health bar.
  Object* hb = Rect(eng, canvas, {0, 1}, {170, -110}, {300, 22});
  hb->AddComponent<Image>()->color = {0.2f, 0.05f, 0.05f, 0.8f};
  auto* hf = Rect(eng, hb, {0.5f, 0.5f}, {0, 0}, {300, 22})->AddComponent<Image>();
  hf->type = Image::Type::Filled;
  hf->fillMethod = Image::FillMethod::Horizontal;
  hf->SetFillAmount(0.7f);
  hf->color = {0.85f, 0.2f, 0.2f, 1};
  // Speed read-out and limit with a radial gauge.
  Object* gauge = Rect(eng, canvas, {1, 0}, {-130, 150}, {200, 200});
  gauge->AddComponent<Image>()->color = panel;
  auto* ring = Rect(eng, gauge, {0.5f, 0.5f}, {0, 0}, {170, 170})->AddComponent<Image>();
  ring->type = Image::Type::Filled;
  ring->SetFillAmount(0.62f);
  ring->color = {1.0f, 0.75f, 0.25f, 0.9f};
  Label(eng, gauge, {0.5f, 0.5f}, {0, 10}, {180, 60}, "62", 52)->bold = true;
  Label(eng, gauge, {0.5f, 0.5f}, {0, -40}, {180, 30}, "km/h  limit 80", 20);
  // Throttle slider on the left.
  Object* sl = Rect(eng, canvas, {0, 0}, {90, 230}, {60, 360});
  sl->AddComponent<Image>()->color = panel;
  Object* fillArea = Rect(eng, sl, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform::Of(fillArea)->Stretch(8);
  auto* fill = Rect(eng, fillArea, {0.5f, 0.5f}, {0, 0}, {0, 0})->AddComponent<Image>();
  fill->color = {0.3f, 0.8f, 0.35f, 1};
  Object* handleArea = Rect(eng, sl, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform::Of(handleArea)->Stretch(8);
  auto* handle = Rect(eng, handleArea, {0.5f, 0.5f}, {0, 0}, {80, 36})->AddComponent<Image>();
  handle->color = {0.95f, 0.95f, 0.95f, 1};
  Slider* s = sl->AddComponent<Slider>();
  s->direction = Slider::Direction::BottomToTop;
  s->fillRect = RectTransform::Of(fill->gameObject);
  s->handleRect = RectTransform::Of(handle->gameObject);
  s->SetValue(0.6f);
  // Buttons: brake, horn, pause, camera.
  const char* names[] = {"BRAKE", "HORN", "II", "CAM"};
  for (int i = 0; i < 4; ++i) {
    Object* b = Rect(eng, canvas, {1, 0}, {-330.0f - i * 130, 80}, {116, 64});
    b->AddComponent<Image>()->color = {0.15f, 0.18f, 0.25f, 0.85f};
    Label(eng, b, {0.5f, 0.5f}, {0, 0}, {110, 60}, names[i], 24)->bold = true;
  }
  // A task message.
  Object* msg = Rect(eng, canvas, {0.5f, 1}, {0, -140}, {620, 70});
  msg->AddComponent<Image>()->color = panel;
  Label(eng, msg, {0.5f, 0.5f}, {0, 0}, {600, 64}, "Sound the horn before the crossing — don’t be late!", 24);
}

struct Harness {
  std::unique_ptr<SdlPlatform> platform;
  std::unique_ptr<Engine> eng;
  int meshes = 0;
  std::string error;
};

void BM_RenderFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  gUniqueMeshes = state.range(0) != 0;
  Harness h;
  SdlPlatformOptions o;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  o.fpsCap = 0;
  o.hidden = true;
  h.platform = SdlPlatform::Create(o, &h.error);
  if (!h.platform) {
    state.SkipWithError(("no GL context: " + h.error).c_str());
    return;
  }
  EngineConfig cfg;
  h.eng = std::make_unique<Engine>(cfg);
  Engine& eng = *h.eng;
  eng.AddSystem(std::make_unique<InputSystem>());
  eng.AddSystem(std::make_unique<EventSystem>());
  h.platform->Attach(eng);
  RenderSettings::Reset();
  h.meshes = BuildWorld(eng);
  BuildHud(eng);
  Renderer* renderer = eng.GetSystem<Renderer>();
  renderer->SetOverlayTexts([] { return std::vector<std::string>{"Task complete: +50 XP"}; });
  for (int i = 0; i < 5; ++i) {  // uploads and atlases happen here, not in the timing
    eng.Step(1.0 / 60);
    h.platform->Present();
  }
  if (const char* shot = std::getenv("LR_BENCH_SHOT")) h.platform->Screenshot(shot);

  std::vector<double> ms;
  Object* cam = eng.Find("Camera");
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    cam->Translate({0, 0, 0.05f}, true);  // the view moves, as it does while driving
    eng.Step(1.0 / 60);
    gl.Finish();
    h.platform->Present();
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  }
  state.counters["draw_calls"] = renderer->LastDrawCalls();
  state.counters["meshes_drawn"] = renderer->LastStats().meshesDrawn;
  state.counters["meshes_in_scene"] = h.meshes;
  h.eng.reset();
}
// Argument 0: meshes shared as content shares them (trees, ties); 1: every mesh unique.
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
