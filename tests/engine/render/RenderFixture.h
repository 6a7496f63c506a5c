// Engines for the drawing tests: a headless one with input, pointer routing and physics, and a
// drawing one that adds an offscreen GL window (SDL_VIDEODRIVER=offscreen unless the caller
// chose a driver) shared by every test of the program. Frames are read back before they are
// presented, as the screenshot path does.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/SdlPlatform.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/WorldTap.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace rendertest {

using namespace engine;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// The window outlives every engine of the program; made on first use and never closed, so the
// GL driver stays loaded until exit and the leak checker can still name (and skip) the driver's
// own lifetime allocations.
class GlWindow {
 public:
  static SdlPlatform* Get(std::string* why) {
    static GlWindow* w = new GlWindow;
    if (why) *why = w->error_;
    return w->platform_.get();
  }

 private:
  GlWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlPlatformOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.vsync = false;
    o.fpsCap = 0;  // tests step as fast as they can
    o.resizable = false;
    platform_ = SdlPlatform::Create(o, &error_);
  }
  std::unique_ptr<SdlPlatform> platform_;
  std::string error_;
};

struct HeadlessFixture : ::testing::Test {
  Engine eng;
  EventSystem* events = nullptr;
  WorldTap* taps = nullptr;

  HeadlessFixture() {
    eng.SetScreenSize(kWidth, kHeight);
    eng.AddSystem(std::make_unique<InputSystem>());
    events = eng.AddSystem(std::make_unique<EventSystem>());
    eng.AddSystem(std::make_unique<PhysicsWorld>());
    taps = WorldTap::Install(eng);
    RenderSettings::Reset();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng.Step(1.0 / 60);
  }

  Object* MakeCamera(Vec3 position, Vec3 euler = {}) {
    Object* o = eng.CreateObject("Camera");
    o->AddComponent<Camera>();
    o->SetPosition(position);
    o->SetEulerAngles(euler);
    return o;
  }

  // A rectangle of a canvas, centred `center` canvas units from the parent's centre.
  Object* MakeRect(const std::string& name, Object* parent, Vec2 center, Vec2 size) {
    Object* o = eng.CreateObject(name, parent);
    RectTransform* rt = RectTransform::Of(o);
    rt->anchoredPosition = center;
    rt->sizeDelta = size;
    return o;
  }

  Object* MakeCanvas() {
    Object* o = eng.CreateObject("Canvas");
    o->AddComponent<Canvas>();
    return o;
  }
};

struct DrawFixture : HeadlessFixture {
  SdlPlatform* platform = nullptr;
  Renderer* renderer = nullptr;
  std::vector<uint8_t> pixels;  // RGBA, top row first
  int width = 0, height = 0;

  void SetUp() override {
    std::string why;
    platform = GlWindow::Get(&why);
    if (!platform) GTEST_SKIP() << "no GL context: " << why;
    platform->Attach(eng);
    renderer = eng.GetSystem<Renderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->IsReady());
    ASSERT_EQ(eng.ScreenWidth(), kWidth);
    ASSERT_EQ(eng.ScreenHeight(), kHeight);
  }

  // Steps a frame (which draws it) and reads it back.
  void DrawFrame() {
    Step();
    ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
  }

  // A pixel by screen position (origin bottom-left, as the engine's screen space).
  const uint8_t* At(int x, int y) const {
    return pixels.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
  }

  // Pixels inside a screen rectangle for which pred(rgba) holds.
  template <typename Pred>
  int Count(Rect r, Pred pred) const {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x)
        if (x >= 0 && y >= 0 && x < width && y < height && pred(At(x, y))) ++n;
    return n;
  }
};

inline bool IsBright(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
inline bool IsDark(const uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; }
inline bool IsRed(const uint8_t* p) { return p[0] > 120 && p[1] < 70 && p[2] < 70; }

}  // namespace rendertest
