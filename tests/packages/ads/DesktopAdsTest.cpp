// The desktop ad screens with a player in front of them: the interstitial's close button, the
// rewarded video's progress and skip, and the game standing still and silent underneath.
#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "packages/ads/AdMob.h"
#include "packages/ads/DesktopAds.h"
#include "packages/ads/VideoAds.h"

using namespace engine;
using ads::DesktopAds;
using ads::ScreenKind;
using ads::ScreenResult;

namespace {

// A save-me style countdown on game time, and a per-frame counter.
class Countdown : public Component {
  LR_COMPONENT(Countdown)
 public:
  int updates = 0;
  bool ranOut = false;
  void Update() override { ++updates; }
  Routine Run(double seconds) {
    co_await WaitForSeconds(seconds);
    ranOut = true;
  }
};

// Each test gets its own engine with the ad system in it and drives both by hand in 0.1 s steps.
// Show appends every reported outcome to results, so a test checks the order and number of
// callbacks as well as their values.
class DesktopAdsTest : public ::testing::Test {
 protected:
  Engine eng;
  DesktopAds* net = nullptr;
  Countdown* game = nullptr;
  std::vector<ScreenResult> results;
  void SetUp() override {
    SetAudioBackend(nullptr);
    // The engine takes ownership, so net is a plain pointer that is good only as long as eng
    // lives.
    net = eng.AddSystem(std::make_unique<DesktopAds>(true));
    ads::DesktopAdsConfig cfg;
    cfg.closeDelaySeconds = 2;
    cfg.videoSeconds = 4;
    net->Configure(cfg);
    game = eng.CreateObject("game")->AddComponent<Countdown>();
    eng.Step(0.1);
  }
  void Run(double seconds) {
    // The small tolerance absorbs rounding: ten additions of 0.1 come to just under 1, so without
    // it Run(1) would take an eleventh step.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) eng.Step(0.1);
  }
  bool Show(ScreenKind k) {
    return net->ShowFullScreen(k, "test", nullptr, [this](ScreenResult r) { results.push_back(r); });
  }
  Button* Find(const char* name) {
    Object* o = eng.Find(name);
    return o ? o->GetComponent<Button>() : nullptr;
  }
};

TEST_F(DesktopAdsTest, InterstitialCloseWakesAfterItsWait) {
  ASSERT_TRUE(Show(ScreenKind::Interstitial));
  EXPECT_FALSE(Show(ScreenKind::RewardedVideo));  // one full-screen ad at a time
  eng.Step(0.1);
  ASSERT_NE(eng.Find("AdInterstitial"), nullptr);
  Button* close = nullptr;
  for (auto* b : eng.FindObjectsOfType<Button>())
    if (b->gameObject->name == "AdCloseButton") close = b;
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->IsInteractable());
  EXPECT_FALSE(net->PressClose());
  // With the step taken above this makes 2.1 s on screen, just past the 2 s close delay.
  Run(2);
  EXPECT_TRUE(close->IsInteractable());
  EXPECT_TRUE(net->PressClose());
  eng.Step(0.1);
  // A single entry also shows that the refused video never called back.
  EXPECT_EQ(results, (std::vector<ScreenResult>{ScreenResult::Finished}));
  EXPECT_EQ(eng.Find("AdInterstitial"), nullptr);
  EXPECT_FALSE(eng.GameHeld());
}

TEST_F(DesktopAdsTest, RewardedVideoProgressSkipAndEnd) {
  ASSERT_TRUE(Show(ScreenKind::RewardedVideo));
  Run(2);
  Image* bar = nullptr;
  for (auto* i : eng.FindObjectsOfType<Image>())
    if (i->gameObject->name == "AdProgress") bar = i;
  ASSERT_NE(bar, nullptr);
  // Two of the video's four seconds have run; the tolerance allows for two steps, each worth 0.025
  // of the bar.
  EXPECT_NEAR(bar->FillAmount(), 0.5f, 0.05f);
  EXPECT_TRUE(net->PressSkip());
  // The skip reports at once, with no step in between, and the next video can be shown straight
  // away.
  EXPECT_EQ(results, (std::vector<ScreenResult>{ScreenResult::Skipped}));
  ASSERT_TRUE(Show(ScreenKind::RewardedVideo));
  Run(4.2);
  EXPECT_EQ(results, (std::vector<ScreenResult>{ScreenResult::Skipped, ScreenResult::Finished}));
  EXPECT_FALSE(net->FullScreenUp());
}

TEST_F(DesktopAdsTest, GameStandsStillAndSilentUnderAFullScreenAd) {
  AudioListener::SetVolume(0.8f);
  game->StartCoroutine(game->Run(3));  // the save-me bar
  // Taken in game time, which the ad stops, so the mark stays right however long the video runs.
  double barEnds = Time::Now() + 3;
  Run(1);
  double gameTime = Time::Now();
  int updates = game->updates;
  ASSERT_TRUE(Show(ScreenKind::RewardedVideo));
  eng.Step(0.1);
  EXPECT_TRUE(AudioListener::Muted());
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.0f);
  // The bar had 2 s left. The ad has now been up for 3.6 s of its 4, so it is still holding the
  // game.
  Run(3.5);  // longer than what was left of the bar
  EXPECT_EQ(Time::Now(), gameTime);
  EXPECT_EQ(game->updates, updates);
  EXPECT_FALSE(game->ranOut);
  while (net->FullScreenUp()) eng.Step(0.1);  // the video ends
  EXPECT_FALSE(AudioListener::Muted());
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.8f);
  // The bar goes on from where it stood: it runs out 3 s of game time after it started.
  while (Time::Now() < barEnds - 0.15) {
    EXPECT_FALSE(game->ranOut);
    eng.Step(0.1);
  }
  // The loop ends with at most 0.15 s to go, so three more steps are sure to pass the end.
  Run(0.3);
  EXPECT_TRUE(game->ranOut);
  EXPECT_GT(game->updates, updates);
}

TEST_F(DesktopAdsTest, LoadsFollowFillAndTime) {
  // Starting from the current settings keeps the close delay and video length from SetUp.
  ads::DesktopAdsConfig cfg = net->Config();
  cfg.admobInterstitial = {true, 1.0};
  cfg.admobBanner = {false, 0.5};
  net->Configure(cfg);
  auto ad = std::make_shared<ads::admob::InterstitialAd>("unit");
  int loaded = 0, failed = 0;
  ad->OnAdLoaded.Add([&] { ++loaded; });
  ad->LoadAd({});
  auto banner = std::make_shared<ads::admob::BannerView>("unit", ads::admob::AdSize::Banner, ads::admob::AdPosition::Top);
  banner->OnAdFailedToLoad.Add([&](const ads::admob::AdFailedToLoadEventArgs&) { ++failed; });
  banner->LoadAd({});
  // 0.9 s lies between the two load times: the banner's failure at 0.5 s is in, the interstitial's
  // success at 1 s is not.
  Run(0.9);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(net->BannerVisible());
  Run(0.2);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(ad->IsLoaded());
}

}  // namespace
