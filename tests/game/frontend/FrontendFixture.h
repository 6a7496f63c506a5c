// A small menu-side world for the front-end component tests: input, pointer routing and tweens,
// a private in-memory store, a fixed device clock the test moves by hand, and a canvas to put
// widgets on. At the default 1280x720 screen one canvas unit is one pixel. Frames last 1/8 s,
// which adds up exactly, so "after one second" is exactly 8 frames.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/os/OS.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "packages/tween/TweenSystem.h"

namespace frontendtest {

using namespace engine;

// Counts the messages a timer sends to its object.
class GainCounter : public Component {
  LR_COMPONENT(GainCounter)
 public:
  int gains = 0;
  void GainSomethingByTime() { ++gains; }
  LR_METHODS(LR_METHOD(GainSomethingByTime))
};

struct FrontendFixture : ::testing::Test {
  std::unique_ptr<Store> store;
  std::unique_ptr<Engine> eng;
  EventSystem* es = nullptr;
  DateTime clock{2030, 6, 15, 12, 0, 0};

  void SetUp() override {
    store = Store::OpenInMemory();
    Prefs::SetCurrent(store.get());
    SetDateTimeLocale("C");
    SetNowOverride(clock);
    ClearLog();
    eng = std::make_unique<Engine>();
    eng->AddSystem(std::make_unique<InputSystem>());
    es = eng->AddSystem(std::make_unique<EventSystem>());
    eng->AddSystem(std::make_unique<tween::TweenSystem>());
    AudioListener::SetVolume(1);
    AudioListener::SetPlayerVolume(1);
  }
  void TearDown() override {
    eng.reset();
    SetNowOverride(std::nullopt);
    SetDateTimeLocale("");
    AudioListener::SetPlayerVolume(1);
    Prefs::SetCurrent(nullptr);
  }

  void Step(int frames = 1, double dt = 0.125) {
    for (int i = 0; i < frames; ++i) eng->Step(dt);
  }
  // Moves the device clock (the frame clock is separate and moves only with Step).
  void AdvanceClock(long long seconds) {
    clock = AddSeconds(clock, seconds);
    SetNowOverride(clock);
  }
  std::string StampIn(long long seconds) const { return FormatDateTime(AddSeconds(clock, seconds)); }
  long long SecondsUntilStored(const std::string& key) const {
    auto t = ParseDateTime(Prefs::GetString(key));
    return t ? SecondsBetween(clock, *t) : -999999;
  }
  int LogCount(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : LogLines())
      if (l.find(fragment) != std::string::npos) ++n;
    return n;
  }

  Object* MakeCanvas() {
    Object* o = eng->CreateObject("Canvas");
    o->AddComponent<Canvas>();
    return o;
  }
  Object* MakeRect(const std::string& name, Object* parent, Vec2 center, Vec2 size) {
    Object* o = eng->CreateObject(name, parent);
    RectTransform* rt = RectTransform::Of(o);
    rt->anchoredPosition = center;
    rt->sizeDelta = size;
    return o;
  }
};

}  // namespace frontendtest
