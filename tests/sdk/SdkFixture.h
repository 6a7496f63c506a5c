// A small world for the services layer's tests: an engine with an in-memory save store, the web
// pump, and the desktop networks and game services without a player (full-screen ads and the
// sign-in dialog answer on the next frame). The layer's identifiers are fixed test values.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/Web.h"
#include "engine/store/Prefs.h"
#include "engine/store/Store.h"
#include "packages/ads/AdMob.h"
#include "packages/ads/AppLovin.h"
#include "packages/ads/DesktopAds.h"
#include "packages/androidutils/AndroidUtils.h"
#include "packages/gameservices/GameServices.h"
#include "sdk/AdsDataHelper.h"
#include "sdk/GameCallbacks.h"
#include "sdk/SdkSettings.h"
#include "sdk/ServicesLayer.h"
#include "sdk/ZoAdController.h"
#include "sdk/ZoAds.h"
#include "sdk/ZoAdsHandler.h"
#include "sdk/ZoAllCalls.h"
#include "sdk/ZoGameServices.h"
#include "sdk/ZoGoogleAds.h"
#include "sdk/ZoNotification.h"
#include "sdk/ZoRewardVideoHandler.h"
#include "sdk/ZoVideoAds.h"

namespace sdktest {

class WebPump : public engine::EngineSystem {
 public:
  int Order() const override { return -100; }
  void BeginFrame() override { engine::Web::Pump(); }
};

// Every network filled, loads done by the next frame.
inline ads::DesktopAdsConfig AllFilled() {
  ads::DesktopAdsConfig c;
  for (ads::Fill* f : {&c.admobBanner, &c.admobInterstitial, &c.admobRewarded, &c.videoDisplay, &c.videoRewarded,
                       &c.appLovinInterstitial, &c.appLovinRewarded})
    *f = {true, 0.0};
  return c;
}

// A configuration text. `pages` names the pages to set ("levelCom:ad|loading:OFF"); they are
// written at their positions in list A, every other page gets "0".
inline std::string ConfigText(const std::string& pages, const std::string& timing, bool banner = true,
                              bool rewarded = true) {
  static const char* kOrder[] = {"menu",     "settings",  "levelSel", "upgrade", "store",  "loading",
                                 "modeSel",  "levelCom",  "levelFail", "gameWin", "paused", "other"};
  std::vector<std::string> values(12, "0");
  for (const auto& el : sdk::AdsDataHelper::Split(pages, '|')) {
    size_t colon = el.find(':');
    std::string name = el.substr(0, colon), value = colon == std::string::npos ? "" : el.substr(colon + 1);
    auto it = std::find(std::begin(kOrder), std::end(kOrder), name);
    if (it == std::end(kOrder)) {
      ADD_FAILURE() << "no page " << name;
      continue;
    }
    values[it - std::begin(kOrder)] = value;
  }
  std::string list;
  for (size_t i = 0; i < 12; ++i) list += (i ? "|" : "") + std::string(kOrder[i]) + ":" + values[i];
  auto yn = [](bool b) { return b ? std::string("Yes") : std::string("no"); };
  return "1#com.test#testgame#url:x#" + list + "#" + timing +
         "#|||||show:no#|||||show:no#|||||show:no#h:|||show:Yes#rate:Yes#banner:" + yn(banner) +
         "#cbanner:no#rv:" + yn(rewarded) + "#notification:no#share:no";
}

struct GameCalls {
  int menuVideo = 0, levelVideo = 0, signIn = 0;
  std::vector<std::string> order;
};

class SdkWorld : public ::testing::Test {
 protected:
  std::unique_ptr<engine::Store> store = engine::Store::OpenInMemory();
  std::unique_ptr<engine::Engine> eng;
  ads::DesktopAds* net = nullptr;
  gameservices::GameServices* services = nullptr;
  GameCalls calls;

  void SetUp() override {
    store = engine::Store::OpenInMemory();  // a fresh save for every world, also inside one test
    engine::Prefs::SetCurrent(store.get());
    engine::ClearLog();
    androidutils::AndroidUtils::Reset();
    sdk::ZoAdController::IsAdsdisable = false;
    eng = std::make_unique<engine::Engine>();
    eng->AddSystem(std::make_unique<WebPump>());
    net = eng->AddSystem(std::make_unique<ads::DesktopAds>(false));
    net->Configure(AllFilled());
    services = eng->AddSystem(std::make_unique<gameservices::GameServices>(false));
    sdk::ZoAds::appId = "testgame";
    // Nothing listens on port 9 of the loopback: the request fails at once.
    sdk::ZoAds::xmlUrlAndroid = "http://127.0.0.1:9/mobilegames/datagames/selectgamecontroller.php";
    sdk::ZoAds::imagePathUrl = "http://127.0.0.1:9/mobilegames/datagames/imgads/";
    sdk::ZoAds::googleLeaderBoardAndroidID = "CgkItestLEAIQAA000";
    for (int i = 0; i < 5; ++i) sdk::ZoAds::googleAchievementIDs[i] = "CgkItestLEAIQAQ00" + std::to_string(i);
    gameservices::GameServicesConfig g;
    g.leaderboardId = sdk::ZoAds::googleLeaderBoardAndroidID;
    g.achievementIds.assign(sdk::ZoAds::googleAchievementIDs.begin(), sdk::ZoAds::googleAchievementIDs.end());
    services->Configure(g);
    auto& cb = sdk::GameCallbacks::Get();
    cb = sdk::GameCallbacks{};
    calls = GameCalls{};
    cb.menuOnCallBackVideo = [this] {
      ++calls.menuVideo;
      calls.order.push_back("menu");
    };
    cb.gameManagerOnCallBackVideo = [this] {
      ++calls.levelVideo;
      calls.order.push_back("level");
    };
    cb.signInPageOnCallBackSignWithGoogle = [this] { ++calls.signIn; };
  }

  void TearDown() override {
    sdk::GameCallbacks::Get() = sdk::GameCallbacks{};
    eng.reset();
    engine::Web::Shutdown();
    engine::Prefs::SetCurrent(nullptr);
    sdk::ZoAdController::IsAdsdisable = false;
  }

  // The layer object with every component, as the game creates it.
  engine::Object* MakeLayer(const std::string& defaultText) {
    engine::Object* o = sdk::CreateAdController(defaultText);
    return o;
  }

  // Steps until the layer has applied its configuration (the request fails at once here).
  sdk::ZoAdController* StartLayer(const std::string& text) {
    MakeLayer(text);
    WaitFor([] { return sdk::ZoAdController::instance && sdk::ZoAdController::instance->ConfigApplied(); });
    EXPECT_TRUE(sdk::ZoAdController::instance && sdk::ZoAdController::instance->ConfigApplied());
    Frames(3);  // the networks' first loads
    return sdk::ZoAdController::instance.Get();
  }

  void Frame(double dt = 0.02) { eng->Step(dt); }
  // Steps frames until `done` (the web worker answers on its own thread), for at most 10 s of
  // wall time.
  bool WaitFor(const std::function<bool()>& done, double frameSeconds = 0.02) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frame(frameSeconds);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Runs `seconds` of game time in frames of 0.25 s (loads and ads answer in between).
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.25) Frame(0.25);
  }

  size_t Shown() const { return net->ScreensShown().size(); }
  std::string LastShown() const { return net->ScreensShown().empty() ? "" : net->ScreensShown().back(); }
  int LogCount(const std::string& line) const {
    auto lines = engine::LogLines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

}  // namespace sdktest
