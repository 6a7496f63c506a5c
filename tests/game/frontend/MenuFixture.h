// The front-end tests run the game's own scenes headless: an engine with every system a run
// installs, a private in-memory store, the scenes registered, and frames of a fixed 1/60 s.
// Widgets are driven as the input script drives them (by object name or path).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Automation.h"
#include "content/Content.h"
#include "content/frontend/MenuChoice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/os/OS.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "game/frontend/Menu.h"
#include "game/frontend/PagesController.h"
#include "game/frontend/Services.h"
#include "game/frontend/SignInPage.h"
#include "game/state/GameData.h"

namespace fronttest {

using namespace engine;
using game::GameData;

struct MenuFixture : ::testing::Test {
  std::unique_ptr<Store> store;
  std::unique_ptr<Engine> eng;
  static constexpr double kDt = 1.0 / 60.0;

  void SetUp() override { Fresh(); }
  void TearDown() override {
    game::services::CurrentHooks() = {};
    eng.reset();
    Prefs::SetCurrent(nullptr);
  }
  // A new run of the program: new engine, statics of the menus back to a new run's values, and
  // (unless keepStore) an empty store.
  void Fresh(bool keepStore = false) {
    eng.reset();
    if (!keepStore || !store) store = Store::OpenInMemory();
    Prefs::SetCurrent(store.get());
    ClearLog();
    SetLogEcho(false);
    content::RegisterAll();
    eng = std::make_unique<Engine>();
    content::InstallSystems(*eng, true);
    game::Menu::countSBig = 0;
    game::PagesController::adsCount = 0;
    game::services::CurrentHooks() = {};
  }
  // The day's reward is not due: its panel stays closed over the menu.
  // What the menus asked of the services layer, with the time of asking.
  struct Ask {
    std::string what;
    double at;
  };
  std::vector<Ask> asks;
  // Fills every slot of the services seam with a recorder.
  void RecordServices() {
    auto& h = game::services::CurrentHooks();
    auto rec = [this](std::string what) { asks.push_back({std::move(what), Time::Now()}); };
    h.hideBanner = [rec] { rec("hideBanner"); };
    h.showBanner = [rec] { rec("showBanner"); };
    h.showAd = [rec](const std::string& at) { rec("showAd " + at); };
    h.showAdAt = [rec](const std::string& at, float x, float y) {
      char b[64];
      std::snprintf(b, sizeof b, " %.2f %.2f", x, y);
      rec("showAdAt " + at + b);
    };
    h.onRate = [rec] { rec("onRate"); };
    h.signInGoogle = [rec] { rec("signInGoogle"); };
    h.showCBigAds = [rec] { rec("showCBigAds"); };
    h.showExitPage = [rec] { rec("showExitPage"); };
    h.hideAll = [rec] { rec("hideAll"); };
    h.showMoreGame = [rec] { rec("showMoreGame"); };
    h.giveRewardsByVideo = [rec] { rec("giveRewardsByVideo"); };
    h.toastMessage = [rec](const std::string& t) { rec("toast " + t); };
    h.postMsg = [rec] { rec("postMsg"); };
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& a : asks) n += a.what == what;
    return n;
  }
  // Time of the first ask of that kind, or -1.
  double FirstAt(const std::string& what) const {
    for (const auto& a : asks)
      if (a.what == what) return a.at;
    return -1;
  }
  void RewardNotDue() {
    store->SetString("DailyReward", FormatDateTime(AddSeconds(Now(), 24 * 3600)));
  }
  void Load(const std::string& scene) {
    ASSERT_TRUE(eng->LoadSceneNow(scene)) << scene;
    eng->Step(kDt);
  }
  void Run(double seconds) {
    for (long i = 0, n = static_cast<long>(seconds / kDt + 0.5); i < n; ++i) eng->Step(kDt);
  }
  Object* Find(const std::string& path) { return app::FindForScript(path); }
  void Tap(const std::string& path) {
    Object* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    std::string why;
    ASSERT_TRUE(app::TapObject(o, why)) << path << ": " << why;
    // The press is routed on the next frame and the release, which clicks, on the one after.
    eng->Step(kDt);
    eng->Step(kDt);
  }
  void Key(const std::string& name) {
    ASSERT_TRUE(app::PressKey(name, true));
    eng->Step(kDt);
    app::PressKey(name, false);
    eng->Step(kDt);
  }
  bool Shown(const std::string& path) {
    Object* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  std::string SceneName() { return eng->ActiveScene().Name(); }
  // Steps until the scene is asked for (or loaded); the seconds that took, or -1 past the limit.
  double RunUntilScene(const std::string& scene, double limit) {
    for (double t = 0; t <= limit; t += kDt) {
      if (eng->PendingScene() == scene || SceneName() == scene) return t;
      eng->Step(kDt);
    }
    return -1;
  }
  std::string TextOf(const std::string& path) {
    std::string t;
    app::ReadText(Find(path), t);
    return t;
  }
};

}  // namespace fronttest
